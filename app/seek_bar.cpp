/*
 * A seek bar over the moments from 0 to view.end, counted in pen operations, drawn as a track, the
 * played part, ticks where figures begin, and a knob. Clicks, drags and the arrow, Home and End
 * keys do not seek at once: each stores its moment in waiting_ and restarts a zero-interval
 * single-shot timer, so only the last one reaches handlers_.seek once the queued events have been
 * handled. A hover likewise schedules a preview card of the picture at the pointer's moment, with
 * its clock and chapter. follow() takes each new view and repaints, and tells screen readers, only
 * when what is shown has changed.
 */
#include "app/seek_bar.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/pen_pace.hpp"
#include "qtface/qt_text.hpp"

namespace handdraw {

namespace {

// The track is inset by the knob's radius plus one on each side, so the knob fits whole at either
// end.
constexpr double kKnobRadius = 7.0;

// Screen readers hear the bar as a slider whose value is the time and the
// chapter in words, not a count of operations.
class SeekBarAccessible : public QAccessibleWidget {
 public:
  explicit SeekBarAccessible(SeekBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      // Only the Value text is replaced; every other text is the widget's usual one.
      return qstr(static_cast<SeekBar*>(widget())->view().spoken);
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* seekBarAccessible(const QString& key, QObject* object) {
  // The key is the class name, namespace included; any other object gets nullptr, which leaves it
  // to the other factories.
  if (key == QLatin1String("handdraw::SeekBar")) {
    if (auto* bar = qobject_cast<SeekBar*>(object)) {
      return new SeekBarAccessible(bar);
    }
  }
  return nullptr;
}

}  // namespace

SeekBar::SeekBar(QWidget* parent, Handlers handlers)
    : QWidget(parent), handlers_(std::move(handlers)) {
  // A function-local static: the factory is installed once in the process, at the first bar made,
  // however many bars follow.
  static const bool installed = [] {
    QAccessible::installFactory(seekBarAccessible);
    return true;
  }();
  (void)installed;
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The seek waits for the events already queued: a drag's moves fold
  // into one. The preview likewise.
  seekTurn_.setSingleShot(true);
  seekTurn_.setInterval(0);
  connect(&seekTurn_, &QTimer::timeout, this, [this] {
    // Taking waiting_ empties it, so a timeout with nothing waiting seeks nothing.
    if (const auto moment = std::exchange(waiting_, std::nullopt)) {
      handlers_.seek(*moment);
    }
  });
  previewTurn_.setSingleShot(true);
  previewTurn_.setInterval(0);
  connect(&previewTurn_, &QTimer::timeout, this, [this] {
    // hovered_ is reset when the pointer leaves, so a preview scheduled just before that shows
    // nothing.
    if (hovered_) {
      hover(*hovered_);
    }
  });
  // A tooltip window floats above the bar's window and is placed in global coordinates; mouse
  // events go through it to what lies under it.
  preview_ = new QLabel(this, Qt::ToolTip);
  preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
  preview_->setStyleSheet(QStringLiteral(
      "QLabel { background: #222; color: white; border: 1px solid #888; padding: 2px; }"));
  preview_->hide();
}

void SeekBar::follow(const PlayerView& view) {
  // Only the shown moment, the end, the number of chapters and the spoken text are compared.
  const bool changed = view.shown != view_.shown || view.end != view_.end ||
                       view.chapters.size() != view_.chapters.size() || view.spoken != view_.spoken;
  view_ = view;
  if (changed) {
    update();
    QAccessibleValueChangeEvent event(this, qstr(view_.spoken));
    QAccessible::updateAccessibility(&event);
  }
}

double SeekBar::trackLeft() const { return kKnobRadius + 1.0; }

double SeekBar::trackRight() const { return width() - kKnobRadius - 1.0; }

double SeekBar::xOf(std::int64_t moment) const {
  // With an end of 0 every moment is at the left edge, and there is no division by zero.
  const double share =
      view_.end > 0 ? static_cast<double>(moment) / static_cast<double>(view_.end) : 0.0;
  // For a width of 216 the track runs from 8 to 208; with an end of 1000, moment 250 is at 8 +
  // 0.25 × 200 = 58.
  return trackLeft() + share * (trackRight() - trackLeft());
}

std::int64_t SeekBar::momentAt(double x) const {
  const double span = trackRight() - trackLeft();
  // The inverse of xOf: x 58 gives 0.25, so moment 250; x beyond either end is clamped to 0 or the
  // end, and a track of no width gives 0.
  const double at = span > 0 ? std::clamp((x - trackLeft()) / span, 0.0, 1.0) : 0.0;
  return std::llround(at * static_cast<double>(view_.end));
}

void SeekBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double mid = height() / 2.0;
  const QRectF track(trackLeft(), mid - 2.5, trackRight() - trackLeft(), 5.0);
  painter.fillRect(track, QColor(255, 255, 255, 80));
  // The played part runs from the track's left edge to the knob's centre.
  painter.fillRect(QRectF(track.left(), track.top(), xOf(view_.shown) - track.left(), 5.0),
                   QColor(255, 255, 255, 230));
  // Where each figure begins: a tick across the track, black edged in
  // white, so that it stands out from the light played part and the dark
  // unplayed part alike.
  for (const QPen& pen : {QPen(Qt::white, 4.0), QPen(Qt::black, 2.0)}) {
    painter.setPen(pen);
    for (const PlayerView::Chapter& chapter : view_.chapters) {
      if (chapter.start > 0) {
        const double x = std::round(xOf(chapter.start));
        painter.drawLine(QPointF(x, mid - 7.0), QPointF(x, mid + 7.0));
      }
    }
  }
  // The moment shown: the knob, whole at both ends.
  painter.setPen(hasFocus() ? QPen(QColor(120, 190, 255), 2.0) : QPen(Qt::NoPen));
  painter.setBrush(QColor(255, 214, 0));
  // A radius of 6 with a 2-pixel focus pen reaches out to kKnobRadius.
  painter.drawEllipse(QPointF(xOf(view_.shown), mid), kKnobRadius - 1.0, kKnobRadius - 1.0);
}

bool SeekBar::event(QEvent* event) {
  // With the focus, the bar's own keys come before the window's.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home ||
         key->key() == Qt::Key_End)) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void SeekBar::keyPressEvent(QKeyEvent* event) {
  // A second of drawing at the described pace is kOpsPerSecond operations, so each arrow steps one
  // second, clamped to 0 and to the end.
  const std::int64_t second = PenPace::kOpsPerSecond;
  switch (event->key()) {
    case Qt::Key_Left:
      seekTo(std::max<std::int64_t>(view_.shown - second, 0));
      return;
    case Qt::Key_Right:
      seekTo(std::min(view_.shown + second, view_.end));
      return;
    case Qt::Key_Home:
      seekTo(0);
      return;
    case Qt::Key_End:
      seekTo(view_.end);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void SeekBar::seekTo(std::int64_t moment) {
  // Several calls before the timer fires: the last moment wins, since start() restarts the timer.
  waiting_ = moment;
  seekTurn_.start();
}

void SeekBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && view_.end > 0) {
    seekTo(momentAt(event->position().x()));
  }
}

void SeekBar::mouseMoveEvent(QMouseEvent* event) {
  // buttons() is what is held during the move: a drag seeks as it goes, and every move also
  // schedules the preview.
  if ((event->buttons() & Qt::LeftButton) != 0 && view_.end > 0) {
    seekTo(momentAt(event->position().x()));
  }
  hovered_ = event->position().x();
  previewTurn_.start();
}

void SeekBar::leaveEvent(QEvent* event) {
  hovered_.reset();
  preview_->hide();
  QWidget::leaveEvent(event);
}

void SeekBar::hover(double x) {
  // A bar that is hidden or has an empty range shows no preview.
  if (view_.end <= 0 || !isVisible()) {
    preview_->hide();
    return;
  }
  const std::int64_t moment = momentAt(x);
  // The chapter under the pointer, by name, over the picture at that
  // moment.
  std::string name;
  // The last chapter in the list that starts at or before the moment: with starts 0, 400 and 900,
  // moment 500 names the second.
  for (const PlayerView::Chapter& chapter : view_.chapters) {
    if (chapter.start <= moment) {
      name = chapter.name;
    }
  }
  // Without a preview handler, or with an empty picture, the preview is text only.
  const QImage picture = handlers_.preview ? handlers_.preview(moment) : QImage();
  if (!picture.isNull()) {
    // The card is 18 pixels taller than the picture, for the label strip under it, and keeps the
    // picture's device pixel ratio.
    QImage card(picture.width(), picture.height() + 18, QImage::Format_RGB32);
    card.setDevicePixelRatio(picture.devicePixelRatio());
    card.fill(QColor(34, 34, 34));
    QPainter painter(&card);
    painter.drawImage(0, 0, picture);
    painter.setPen(Qt::white);
    const QString label = qstr(PlayerView::clock(moment)) +
                          (name.empty() ? QString() : QStringLiteral("  ") + qstr(name));
    painter.drawText(QRectF(0, picture.height() / picture.devicePixelRatio(),
                            picture.width() / picture.devicePixelRatio(), 18),
                     Qt::AlignCenter, label);
    painter.end();
    preview_->setPixmap(QPixmap::fromImage(card));
  } else {
    preview_->setText(qstr(PlayerView::clock(moment) + "  " + name));
  }
  preview_->adjustSize();
  const QPoint at = mapToGlobal(QPoint(static_cast<int>(xOf(moment)), 0));
  // Centred on the moment's x and raised 4 pixels above the bar's top, in screen coordinates since
  // the preview is a window of its own.
  preview_->move(at.x() - preview_->width() / 2, at.y() - preview_->height() - 4);
  preview_->show();
}

}  // namespace handdraw
