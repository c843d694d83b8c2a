#include "core/command_runner.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

#include "figures/figures.hpp"

namespace handdraw {

void CommandRunner::submit(Command command, Clock::time_point now) {
  if (ended_ || (!queue_.empty() && queue_.back() == Command::Exit)) {
    return;  // the program is ending: nothing after Exit runs
  }
  if (command == Command::Exit) {
    queue_.clear();
  }
  queue_.push_back(command);
  runWaiting(now);
}

void CommandRunner::runWaiting(Clock::time_point now) {
  while (!figure_ && !ended_ && !held_ && !queue_.empty()) {
    const Command command = queue_.front();
    queue_.pop_front();
    if (history_.size() == 2 * kHistoryKept) {
      history_.erase(history_.begin(), history_.begin() + kHistoryKept);
    }
    history_.push_back(command);
    carryOut(command, now);
  }
}

void CommandRunner::carryOut(Command command, Clock::time_point now) {
  if (const auto id = figureOf(command)) {
    figure_.emplace(figures_(*id));
    pace_.start(now);
    return;
  }
  switch (command) {
    case Command::Clear:
      if (const Status status = surface_.Cls(); status < 0) {
        fail(RuntimeError::fromStatus(status));
      }
      return;
    case Command::Exit:
      // Ends the program at once; nothing is asked or saved.
      ended_ = true;
      return;
    case Command::Sketch:
    case Command::Radiating:
    case Command::Scanning:
      return;  // started above
  }
}

void CommandRunner::advance(Clock::time_point now) {
  if (figure_ && !paused_ && !held_) {
    advanceBy(std::max<std::int64_t>(pace_.due(now) - figure_->operations(), 0), now);
  }
}

std::int64_t CommandRunner::advanceBy(std::int64_t operations, Clock::time_point now) {
  if (!figure_ || held_) {
    return 0;
  }
  std::int64_t ran = 0;
  try {
    ran = figure_->run(surface_, operations);
  } catch (const RuntimeError& error) {
    fail(error);
    return ran;
  } catch (const std::bad_alloc&) {
    fail(RuntimeError::of(RuntimeError::kOutOfMemory));
    return ran;
  }
  if (figure_->finished()) {
    figure_.reset();
    runWaiting(now);
  }
  return ran;
}

void CommandRunner::dropWaiting() {
  const bool exitWaits = !queue_.empty() && queue_.back() == Command::Exit;
  queue_.clear();
  if (exitWaits) {
    queue_.push_back(Command::Exit);
  }
}

void CommandRunner::setPaused(bool paused, Clock::time_point now) {
  if (paused_ && !paused && figure_) {
    pace_.start(now, figure_->operations());
  }
  paused_ = paused;
}

void CommandRunner::setHeld(bool held, Clock::time_point now) {
  if (held == held_) {
    return;
  }
  held_ = held;
  if (!held_) {
    if (figure_) {
      pace_.start(now, figure_->operations());
    }
    runWaiting(now);
  }
}

void CommandRunner::setOpsPerSecond(std::int64_t opsPerSecond, Clock::time_point now) {
  pace_ = PenPace(opsPerSecond);
  if (figure_) {
    pace_.start(now, figure_->operations());
  }
}

void CommandRunner::fail(const RuntimeError& error) {
  // The command ends where it failed; what it drew stays. Nothing after it
  // runs: the error ends the program.
  figure_.reset();
  queue_.clear();
  error_ = error;
  ended_ = true;
}

}  // namespace handdraw
