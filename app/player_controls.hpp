#pragma once

#include <QWidget>
#include <functional>

#include "app/seek_bar.hpp"
#include "core/player_view.hpp"
#include "core/words.hpp"

class QLabel;
class QPaintEvent;
class QToolButton;

namespace handdraw {

// The player's controls over the bottom of the picture, as a video
// player's: play/pause, the time shown and the total (and the pen's speed
// when it is not the described one), and the seek bar with the figures as
// chapters. What they show comes from the session's PlayerView, so the
// page's controls show and say the same.
class PlayerControls : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeightPixels = 34;

  struct Handlers {
    std::function<void()> playPause;
    SeekBar::Handlers bar;
  };

  PlayerControls(QWidget* parent, Handlers handlers, const Words& words);

  // Takes what the player shows now.
  void follow(const PlayerView& view);

  [[nodiscard]] QToolButton* playButton() const { return play_; }
  [[nodiscard]] QLabel* timeLabel() const { return time_; }
  [[nodiscard]] SeekBar* seekBar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* play_ = nullptr;
  QLabel* time_ = nullptr;
  SeekBar* bar_ = nullptr;
  bool showsPause_ = false;  // what the button's icon shows: pause, else play
  bool waits_ = false;
};

}  // namespace handdraw
