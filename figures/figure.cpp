#include "figure.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "numeric.hpp"

namespace handdraw {

void Figure::grantNext(RunContext& run) {
  const std::int64_t done = run.operations();
  std::int64_t next = run.remaining;
  if (run.faultAt > done + 1) {
    next = std::min(next, run.faultAt - 1 - done);
  }
  run.remaining -= next;
  run.counted = done;
  run.granted = next;
  run.budget = next;
}

void Figure::raiseDueFaults(const RunContext& run) {
  if (run.faultAt == run.operations() + 1) {
    causeFloatFaults(run.faultFlags);
  }
}

void Figure::budgetSpent(RunContext& run) {
  raiseDueFaults(run);
  grantNext(run);
}

std::int64_t Figure::run(Surface& surface, std::int64_t limit) {
  if (finished() || limit <= 0) {
    return 0;
  }
  promise_type& root = handle_.promise();
  RunContext& run = root.context;
  const std::int64_t before = run.operations();
  run.surface = &surface;
  run.remaining = limit;
  grantNext(run);
  Status status = kOk;
  promise_type& leaf = root.leaf.promise();
  if (leaf.pendingStatus != nullptr) {
    // The operation the figure stopped at is made first; the faults for
    // the one after it were raised when the last run ended.
    status = execute(run, leaf.pendingOp);
    *std::exchange(leaf.pendingStatus, nullptr) = status;
  } else {
    clearFloatFaults();
    raiseDueFaults(run);
  }
  // The figure goes on while it may make operations, and also when the
  // operation it stopped at has just failed: its co_yield then raises the
  // error inside the figure, which ends it where it made the call. With
  // neither, the run's budget was spent on that one operation.
  if (run.budget > 0 || status < 0) {
    root.leaf.resume();
  }
  run.surface = nullptr;
  if (handle_.done()) {
    if (auto error = std::exchange(root.error, nullptr)) {
      std::rethrow_exception(error);
    }
  }
  return run.operations() - before;
}

void Figure::destroy() {
  if (handle_) {
    handle_.destroy();
    handle_ = {};
  }
}

}  // namespace handdraw
