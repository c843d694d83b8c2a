#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/commands.hpp"
#include "core/pen_pace.hpp"
#include "figures/figure.hpp"
#include "surface/runtime_error.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// The user's commands, carried out one after another on a drawing surface.
// Knows nothing of windows: the window hands it clicks and display frames
// and shows what it drew.
//
// A figure is drawn at the pen's steady pace across many frames. A command
// that comes meanwhile waits for it, and the commands run in the order they
// came, except Exit: it drops whatever still waits and ends the program as
// soon as the figure under way is finished, so that a long backlog never
// keeps the user from quitting.
class CommandRunner {
 public:
  using Clock = PenPace::Clock;
  // Where each figure comes from: the figures themselves, unless a test
  // brings its own.
  using FigureSource = std::function<Figure(FigureId)>;

  explicit CommandRunner(Surface& surface, FigureSource figures = makeFigure)
      : surface_(surface), figures_(std::move(figures)) {}

  // A button's Click, or a close request (Exit).
  void submit(Command command, Clock::time_point now);
  // Draws as much of the figure under way as the pace allows by `now`.
  void advance(Clock::time_point now);
  // Draws up to this many operations of the figure under way now, whatever
  // the pace; returns how many ran.
  std::int64_t advanceBy(std::int64_t operations, Clock::time_point now);

  // A figure is being drawn, or commands wait.
  [[nodiscard]] bool busy() const { return figure_.has_value() || !queue_.empty(); }
  [[nodiscard]] bool drawing() const { return figure_.has_value(); }
  // Exit ran, or a run-time error ended a command: nothing more will run.
  [[nodiscard]] bool ended() const { return ended_; }
  // The error that ended the program, if one did.
  [[nodiscard]] const std::optional<RuntimeError>& error() const { return error_; }
  // The commands carried out last, in order: at least the last
  // kHistoryKept of them, enough to tell an order by, and never more than
  // twice that, however long a kiosk runs.
  static constexpr std::size_t kHistoryKept = 4096;
  [[nodiscard]] const std::vector<Command>& history() const { return history_; }
  // Operations the figure under way has made so far; -1 when none runs.
  [[nodiscard]] std::int64_t figureOperations() const {
    return figure_ ? figure_->operations() : -1;
  }

  // The pen's pace in operations per second; 0 draws a figure in one go.
  // The figure under way keeps its place and goes on at the new pace.
  void setOpsPerSecond(std::int64_t opsPerSecond, Clock::time_point now);
  [[nodiscard]] std::int64_t opsPerSecond() const { return pace_.opsPerSecond(); }

  // Drops the commands still waiting, all but Exit; the figure under way
  // goes on.
  void dropWaiting();
  // A paused pen draws nothing by the clock (advanceBy still draws); on
  // resuming it goes on where it stopped, at its pace.
  void setPaused(bool paused, Clock::time_point now);
  [[nodiscard]] bool paused() const { return paused_; }
  // A held runner runs nothing at all, not even a waiting command, until it
  // is let go; then the figure under way goes on at its pace.
  void setHeld(bool held, Clock::time_point now);

  // Ends the program with an error that did not come from a command (the
  // drawing layer's memory could not be had): nothing more runs.
  void fail(const RuntimeError& error);

 private:
  void runWaiting(Clock::time_point now);
  void carryOut(Command command, Clock::time_point now);

  Surface& surface_;
  FigureSource figures_;
  PenPace pace_;
  std::optional<Figure> figure_;
  std::deque<Command> queue_;
  std::vector<Command> history_;
  bool ended_ = false;
  bool paused_ = false;
  bool held_ = false;
  std::optional<RuntimeError> error_;
};

}  // namespace handdraw
