#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "commands.hpp"
#include "figures/figure.hpp"
#include "pen_pace.hpp"
#include "surface/fault_injection.hpp"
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

  explicit CommandRunner(Surface& surface) : surface_(surface) {}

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
  // The commands carried out so far, in order.
  [[nodiscard]] const std::vector<Command>& history() const { return history_; }
  // Operations the figure under way has made so far; -1 when none runs.
  [[nodiscard]] std::int64_t figureOperations() const {
    return figure_ ? figure_->operations() : -1;
  }

  // For tests and tools; nothing a user does reaches these.
  // The pen's pace in operations per second; 0 draws a figure in one go.
  void setOpsPerSecond(std::int64_t opsPerSecond) { pace_ = PenPace(opsPerSecond); }
  // The next command's Nth drawing operation fails with this status.
  void injectSurfaceFault(std::int64_t failAt, Status status) {
    pendingSurfaceFault_ = {failAt, status};
  }
  // The next figure faults in its arithmetic before its Nth operation.
  void injectArithmeticFault(std::int64_t beforeOperation) {
    pendingArithmeticFault_ = beforeOperation;
  }

 private:
  void runWaiting(Clock::time_point now);
  void carryOut(Command command, Clock::time_point now);
  void finishFigure();
  void fail(const RuntimeError& error);
  // Arms the fault a test asked for, if any, for the command that starts now.
  void armFault();
  // Where the command under way draws: the real surface or, when a test has
  // armed a fault, one that fails at the chosen operation.
  Surface& target() { return faulty_ ? *faulty_ : surface_; }

  Surface& surface_;
  PenPace pace_;
  std::optional<Figure> figure_;
  std::deque<Command> queue_;
  std::vector<Command> history_;
  bool ended_ = false;
  std::optional<RuntimeError> error_;

  std::unique_ptr<FaultInjectingSurface> faulty_;
  std::optional<std::pair<std::int64_t, Status>> pendingSurfaceFault_;
  std::int64_t pendingArithmeticFault_ = 0;
};

}  // namespace handdraw
