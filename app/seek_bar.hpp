#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/player_view.hpp"

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPaintEvent;

namespace handdraw {

// The player's seek bar: what has been drawn since the last clear, the
// figures as chapters (a tick where each begins, its name on hover), and
// the moment shown. Pressing or dragging seeks there; with the focus, the
// arrows move a second of media time, Home and End to the start and the
// end. Hovering shows a small preview of the picture at that moment.
//
// A drag never gets ahead of the picture: the moves that come while a
// seek is waiting its turn are folded into one, to where the pointer is
// last.
class SeekBar : public QWidget {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void(std::int64_t)> seek;
    // The picture at a moment, small: the preview.
    std::function<QImage(std::int64_t)> preview;
  };

  SeekBar(QWidget* parent, Handlers handlers);

  // Takes what the player shows now.
  void follow(const PlayerView& view);
  [[nodiscard]] const PlayerView& view() const { return view_; }
  // The moment under a point of the bar.
  [[nodiscard]] std::int64_t momentAt(double x) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The track's left and right ends: the knob stays whole at both.
  [[nodiscard]] double trackLeft() const;
  [[nodiscard]] double trackRight() const;
  [[nodiscard]] double xOf(std::int64_t moment) const;
  void seekTo(std::int64_t moment);
  void hover(double x);

  Handlers handlers_;
  PlayerView view_;
  QTimer seekTurn_;
  std::optional<std::int64_t> waiting_;
  QTimer previewTurn_;
  std::optional<double> hovered_;
  QLabel* preview_ = nullptr;  // a tool-tip-like window above the bar
};

}  // namespace handdraw
