#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

#include "core/pen_pace.hpp"
#include "figures/figures.hpp"

namespace handdraw {

// When the loop draws its next figure. While the loop is on, once the
// program has been idle for a while (kIdle unless told; nothing to draw, no
// click or key), a run
// clears the picture and draws the next of the three figures, and each
// finished picture is held as long.
//
// A click or a key ends a run and leaves the picture as it is. A figure of
// the loop's stopped that way is no work of the viewer's: it counts as
// idle, so the next run begins that while later, unless the viewer takes the
// figure up (plays it on, or presses a button) meanwhile.
//
// It keeps only its own times: the session tells it what happens, and when.
class LoopScheduler {
 public:
  using Clock = PenPace::Clock;
  static constexpr std::chrono::seconds kIdle{5};

  explicit LoopScheduler(Clock::duration idle = kIdle) : idle_(idle) {}

  // On or off; `atOnce` makes the first run due now, as a screensaver's.
  void setOn(bool on, bool atOnce, Clock::time_point now);
  [[nodiscard]] bool on() const { return on_; }
  // The loop is on and showing its runs: no click or key has ended its last
  // run since it began. What keeps a kiosk's screen awake.
  [[nodiscard]] bool showing() const { return on_ && !endedByViewer_; }

  // The program has nothing left to draw, from now on.
  void becameIdle(Clock::time_point now) { idleSince_ = now; }
  // A click or a key of the viewer's: true when it ended a run, and is
  // used up by that. `figureUnderWay` says the run's figure is stopped.
  bool viewerActs(bool figureUnderWay, Clock::time_point now);
  // The viewer played on or pressed a button: what is on the picture is
  // theirs now.
  void viewerTakesUp() { stopped_ = false; }
  // The run's figure the viewer stopped, which the next run clears.
  [[nodiscard]] bool stopped() const { return stopped_; }

  // How long until the next run, given whether the program is idle;
  // nothing while the loop is off or the program has work.
  [[nodiscard]] std::optional<Clock::duration> wakeIn(bool idle, Clock::time_point now) const;
  // The next run's figure when its time has come; the run then begins.
  std::optional<FigureId> due(bool idle, Clock::time_point now);

 private:
  [[nodiscard]] bool waits(bool idle) const { return on_ && (idle || stopped_); }

  // The sun first: a screensaver shows colour at once.
  static constexpr std::array<FigureId, 3> kOrder = {FigureId::Radiating, FigureId::Scanning,
                                                     FigureId::Sketch};
  bool on_ = false;
  bool running_ = false;  // a run drew or holds this picture
  bool stopped_ = false;
  bool endedByViewer_ = false;  // a click or key ended the last run
  std::size_t next_ = 0;
  Clock::duration idle_;
  Clock::time_point idleSince_{};
};

}  // namespace handdraw
