#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QMouseEvent;
class QPaintEvent;

namespace handdraw {

class Timeline;

// The slim bar along the bottom of the window that shows the timeline:
// what has been drawn since the last clear, where each figure begins, and
// the moment shown. Pressing or dragging on it seeks there.
//
// A drag never gets ahead of the picture: the moves that come while a seek
// is waiting its turn are folded into one, to where the pointer is last.
class TimelineBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeightPixels = 12;

  TimelineBar(QWidget* parent, std::function<void(std::int64_t)> seek);

  // Takes what the timeline holds now.
  void follow(const Timeline& timeline);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void seekTo(double x);
  [[nodiscard]] double xOf(std::int64_t moment) const;

  std::function<void(std::int64_t)> seek_;
  QTimer seekTurn_;
  std::optional<std::int64_t> waiting_;
  std::int64_t end_ = 0;
  std::int64_t shown_ = 0;
  std::vector<std::int64_t> starts_;
};

}  // namespace handdraw
