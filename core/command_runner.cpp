#include "core/command_runner.hpp"

#include <cstdint>
#include <new>
#include <utility>

#include "figures/figures.hpp"
#include "surface/null_surface.hpp"

namespace handdraw {

CommandRunner::CommandRunner(Surface& surface, Record& record, FigureSource figures)
    : pen_(surface, record), record_(record), figures_(std::move(figures)) {}

void CommandRunner::submit(Command command) {
  if (ended_ || (!queue_.empty() && queue_.back() == Command::Exit)) {
    return;  // the program is ending: nothing after Exit runs
  }
  if (command == Command::Exit) {
    queue_.clear();
  }
  queue_.push_back(command);
}

bool CommandRunner::startWaiting() {
  while (!figure_ && !ended_ && !queue_.empty()) {
    const Command command = queue_.front();
    queue_.pop_front();
    if (history_.size() == 2 * kHistoryKept) {
      history_.erase(history_.begin(), history_.begin() + kHistoryKept);
    }
    history_.push_back(command);
    carryOut(command);
  }
  return figure_.has_value();
}

std::int64_t CommandRunner::lengthOf(FigureId id) {
  if (const auto known = lengths_.find(id); known != lengths_.end()) {
    return known->second;
  }
  // Run once on no surface: a few milliseconds, the first time each figure
  // is drawn, so that the player shows the whole length from the start.
  std::int64_t length = -1;
  try {
    Figure dry = figures_(id);
    NullSurface nowhere;
    length = dry.run(nowhere);
  } catch (const RuntimeError&) {
    length = -1;  // it fails on the way: its length is known as it draws
  }
  lengths_.emplace(id, length);
  return length;
}

void CommandRunner::carryOut(Command command) {
  if (const auto id = figureOf(command)) {
    record_.beginFigure(*id);
    figure_.emplace(figures_(*id));
    figureLength_ = lengthOf(*id);
    return;
  }
  switch (command) {
    case Command::Clear:
      if (const Status status = pen_.Cls(); status < 0) {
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

std::int64_t CommandRunner::produce(std::int64_t operations) {
  if (!figure_) {
    return 0;
  }
  std::int64_t ran = 0;
  try {
    ran = figure_->run(pen_, operations);
  } catch (const RuntimeError& error) {
    fail(error);
    return ran;
  } catch (const std::bad_alloc&) {
    fail(RuntimeError::of(RuntimeError::kOutOfMemory));
    return ran;
  }
  if (figure_->finished()) {
    figure_.reset();
    record_.endFigure();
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

void CommandRunner::fail(const RuntimeError& error) {
  // The command ends where it failed; what it drew stays. Nothing after it
  // runs: the error ends the program.
  if (figure_) {
    figure_.reset();
    record_.endFigure();
  }
  queue_.clear();
  error_ = error;
  ended_ = true;
}

Status CommandRunner::Pen::draw(const DrawOp& o) {
  record_.append(o);
  return apply(surface_, o);
}

Status CommandRunner::Pen::DrawWidth(std::int16_t width) { return draw(op::DrawWidth(width)); }

Status CommandRunner::Pen::PSet(std::int16_t flags, float x, float y, Colour colour) {
  // Nearly every operation is a point like this: it goes straight on.
  if (flags == kFlagsColourAbsolute) {
    record_.appendPoint(x, y, colour);
    return surface_.PSet(flags, x, y, colour);
  }
  return draw({.kind = OpKind::PSet, .flags = flags, .x = x, .y = y, .colour = colour});
}

Status CommandRunner::Pen::Line(std::int16_t flags, float x1, float y1, float x2, float y2,
                                Colour colour) {
  return draw({.kind = OpKind::Line,
               .flags = flags,
               .x = x1,
               .y = y1,
               .x2 = x2,
               .y2 = y2,
               .colour = colour});
}

// The figures' circles are whole: start, end and aspect are always 0, as
// apply() hands them on.
Status CommandRunner::Pen::Circle(std::int16_t flags, float x, float y, float radius, Colour colour,
                                  float /*start*/, float /*end*/, float /*aspect*/) {
  return draw(
      {.kind = OpKind::Circle, .flags = flags, .x = x, .y = y, .radius = radius, .colour = colour});
}

Status CommandRunner::Pen::Cls() {
  record_.clear();
  return surface_.Cls();
}

}  // namespace handdraw
