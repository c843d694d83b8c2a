/*
 * A row of player controls, a play/pause button, a time label and the seek bar, over a shaded
 * strip. The constructor builds the row, ties the button and the bar to the caller's handlers, and
 * calls follow() once with a default PlayerView so that the controls have their first look. Each
 * later follow() changes only what differs from what is shown and hands the whole view on to the
 * seek bar.
 */
#include "app/player_controls.hpp"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <utility>

#include "qtface/qt_text.hpp"

namespace handdraw {

namespace {

// The play and pause symbols, drawn rather than taken from a face, so that
// they look the same whatever fonts the desktop has.
QIcon symbol(bool play) {
  // Drawn at 32×32 in white on transparent, for the dark shade under the row; the button shows it
  // at its 18×18 icon size.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // The triangle's tip is at (26, 16), half way down the square; the pause bars are 6 wide, from x
  // 8 to 14 and 18 to 24, with 4 between them.
  if (play) {
    QPainterPath triangle;
    triangle.moveTo(9, 6);
    triangle.lineTo(26, 16);
    triangle.lineTo(9, 26);
    triangle.closeSubpath();
    painter.drawPath(triangle);
  } else {
    painter.drawRect(QRectF(8, 6, 6, 20));
    painter.drawRect(QRectF(18, 6, 6, 20));
  }
  return QIcon(pixmap);
}

}  // namespace

PlayerControls::PlayerControls(QWidget* parent, Handlers handlers, const Words& words)
    : QWidget(parent) {
  setObjectName(QStringLiteral("PlayerControls"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 10, 2);
  row->setSpacing(8);
  play_ = new QToolButton(this);
  play_->setObjectName(QStringLiteral("PlayPause"));
  play_->setAutoRaise(true);
  play_->setIconSize(QSize(18, 18));
  play_->setFocusPolicy(Qt::StrongFocus);
  // Each handler is moved into its connection, so the Handlers passed in are spent here.
  connect(play_, &QToolButton::clicked, this, std::move(handlers.playPause));
  time_ = new QLabel(this);
  time_->setObjectName(QStringLiteral("PlayerTime"));
  time_->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
  time_->setTextFormat(Qt::PlainText);
  bar_ = new SeekBar(this, std::move(handlers.bar));
  bar_->setObjectName(QStringLiteral("SeekBar"));
  bar_->setAccessibleName(qstr(words("时间轴")));
  row->addWidget(play_);
  row->addWidget(time_);
  // Stretch 1: the bar takes all the width that the button and the time leave.
  row->addWidget(bar_, 1);
  // The button has no icon yet, so follow() sets one even though a default view's playing equals
  // showsPause_.
  follow(PlayerView());
}

void PlayerControls::follow(const PlayerView& view) {
  // Icon and colour are redone only when playing or waiting changes, or on the first call, when
  // the icon is still null.
  if (view.playing != showsPause_ || view.waits != waits_ || play_->icon().isNull()) {
    showsPause_ = view.playing;
    waits_ = view.waits;
    // While playing, the button offers pause; stopped, it offers play.
    play_->setIcon(symbol(!showsPause_));
    // A command that waits for play: the button says so.
    play_->setStyleSheet(
        waits_ ? QStringLiteral("QToolButton { background: #c89b00; border-radius: 4px; }")
               : QString());
  }
  const QString label = qstr(view.playLabel);
  if (play_->accessibleName() != label) {
    play_->setAccessibleName(label);
    // The tooltip is the spoken label with " (P)" after it, and both change together, only when
    // the label does.
    play_->setToolTip(label + QStringLiteral(" (P)"));
  }
  // With a speed, the text is the time, two spaces, then the speed; with none, the time alone.
  const QString time = qstr(view.speed.empty() ? view.time : view.time + "  " + view.speed);
  if (time_->text() != time) {
    time_->setText(time);
  }
  bar_->follow(view);
}

void PlayerControls::paintEvent(QPaintEvent* /*event*/) {
  // Dark enough under the controls to read them over any part of the
  // photograph.
  QPainter painter(this);
  // The shade runs from alpha 120 of 255 at the top to 190 at the bottom edge.
  QLinearGradient shade(0, 0, 0, height());
  shade.setColorAt(0.0, QColor(0, 0, 0, 120));
  shade.setColorAt(1.0, QColor(0, 0, 0, 190));
  painter.fillRect(rect(), shade);
}

}  // namespace handdraw
