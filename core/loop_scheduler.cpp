/*
 * Tracks when the loop's next run is due, from times and events the session reports: setOn resets
 * it, viewerActs ends a run, and due starts the next run once the idle wait has passed, taking
 * figures from kOrder in turn.
 */
#include "core/loop_scheduler.hpp"

#include <algorithm>

namespace handdraw {

void LoopScheduler::setOn(bool on, bool atOnce, Clock::time_point now) {
  on_ = on;
  running_ = false;
  endedByViewer_ = false;
  // Backdating by idle_ makes the first run due at once, since now - idleSince_ then equals idle_.
  idleSince_ = atOnce ? now - idle_ : now;
}

bool LoopScheduler::viewerActs(bool figureUnderWay, Clock::time_point now) {
  idleSince_ = now;
  if (!running_) {
    return false;
  }
  running_ = false;
  stopped_ = figureUnderWay;
  endedByViewer_ = true;
  return true;
}

std::optional<LoopScheduler::Clock::duration> LoopScheduler::wakeIn(bool idle,
                                                                    Clock::time_point now) const {
  if (!waits(idle)) {
    return std::nullopt;
  }
  return std::max<Clock::duration>(idleSince_ + idle_ - now, Clock::duration::zero());
}

std::optional<FigureId> LoopScheduler::due(bool idle, Clock::time_point now) {
  if (!waits(idle) || now - idleSince_ < idle_) {
    return std::nullopt;
  }
  running_ = true;
  stopped_ = false;
  endedByViewer_ = false;
  const FigureId figure = kOrder[next_];
  // Wraps after the third figure, so runs go Radiating, Scanning, Sketch, then start over.
  next_ = (next_ + 1) % kOrder.size();
  return figure;
}

}  // namespace handdraw
