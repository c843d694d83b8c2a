/*
 * Draws the bar from three values that follow() copies out of the timeline: its end, the moment
 * shown and where each figure starts. A press or a left-button drag turns a pointer x into a
 * moment and stores it in waiting_. A zero-interval single-shot timer then hands only the latest
 * stored moment to seek_.
 */
#include "app/timeline_bar.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/timeline.hpp"

namespace handdraw {

TimelineBar::TimelineBar(QWidget* parent, std::function<void(std::int64_t)> seek)
    : QWidget(parent), seek_(std::move(seek)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // The seek waits for the events already queued: a drag's moves fold
  // into one.
  seekTurn_.setSingleShot(true);
  seekTurn_.setInterval(0);
  // Restarting the single-shot timer on every move means it fires once, after the queued moves.
  // std::exchange empties waiting_, so a stray timeout seeks nothing.
  connect(&seekTurn_, &QTimer::timeout, this, [this] {
    if (const auto moment = std::exchange(waiting_, std::nullopt)) {
      seek_(*moment);
    }
  });
}

void TimelineBar::follow(const Timeline& timeline) {
  // Only the end and the moment shown are compared. The figure starts are copied again only when
  // one of those two has changed.
  if (timeline.end() == end_ && timeline.shown() == shown_) {
    return;
  }
  end_ = timeline.end();
  shown_ = timeline.shown();
  starts_ = timeline.figureStarts();
  update();
}

double TimelineBar::xOf(std::int64_t moment) const {
  // The moment's share of the end, scaled to the width. For example, end 2000, width 400 and
  // moment 500 give x 100. An end of 0 maps everything to 0, which avoids dividing by zero.
  return end_ > 0 ? static_cast<double>(moment) / static_cast<double>(end_) * width() : 0.0;
}

void TimelineBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(0, 3, 0, -3);
  painter.fillRect(rect(), QColor(0, 0, 0, 110));
  // What has been drawn, up to the moment shown brighter than after it.
  painter.fillRect(QRectF(track.left(), track.top(), xOf(shown_), track.height()),
                   QColor(255, 255, 255, 210));
  painter.fillRect(QRectF(xOf(shown_), track.top(), track.width() - xOf(shown_), track.height()),
                   QColor(255, 255, 255, 70));
  // Where each figure begins.
  painter.setPen(QPen(QColor(255, 255, 0), 1));
  for (const std::int64_t start : starts_) {
    if (start > 0) {
      // Rounding and then adding half a pixel puts the one-pixel line on a pixel's centre, so the
      // antialiased tick stays sharp.
      const double x = std::round(xOf(start)) + 0.5;
      painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
  }
  // The moment shown.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 0));
  // The clamp keeps the dot, radius 4.5, mostly inside the bar at the moments 0 and end.
  painter.drawEllipse(QPointF(std::clamp(xOf(shown_), 4.0, width() - 4.0), height() / 2.0), 4.5,
                      4.5);
}

void TimelineBar::seekTo(double x) {
  // With no end or no width there is no scale to map x onto, so nothing is queued.
  if (end_ <= 0 || width() <= 0) {
    return;
  }
  const double at = std::clamp(x / width(), 0.0, 1.0);
  // Worked case: x 150 on a width of 300 with end 1000 gives 0.5, then 500. An x past either edge
  // clamps to 0 or to end.
  waiting_ = std::llround(at * static_cast<double>(end_));
  seekTurn_.start();
}

void TimelineBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    seekTo(event->position().x());
  }
}

void TimelineBar::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) != 0) {
    seekTo(event->position().x());
  }
}

}  // namespace handdraw
