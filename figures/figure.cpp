#include "figures/figure.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "figures/numeric.hpp"

namespace handdraw {

std::int64_t Figure::run(Surface& surface, std::int64_t limit) {
  if (finished() || limit <= 0) {
    return 0;
  }
  promise_type& root = handle_.promise();
  RunContext& run = root.context;
  const std::int64_t before = run.made;
  run.surface = &surface;
  run.end = limit > std::numeric_limits<std::int64_t>::max() - before
                ? std::numeric_limits<std::int64_t>::max()
                : before + limit;
  Status status = kOk;
  promise_type& leaf = root.leaf.promise();
  if (leaf.pendingStatus != nullptr) {
    // The operation the figure stopped at is made first.
    status = execute(run, leaf.pendingOp);
    *std::exchange(leaf.pendingStatus, nullptr) = status;
  } else {
    clearFloatFaults();
  }
  // The figure goes on while the run lasts, and also when the operation it
  // stopped at has just failed: its co_yield then raises the error inside
  // the figure, which ends it where it made the call. With neither, the run
  // was spent on that one operation.
  if (run.made < run.end || status < 0) {
    root.leaf.resume();
  }
  run.surface = nullptr;
  if (handle_.done()) {
    if (auto error = std::exchange(root.error, nullptr)) {
      std::rethrow_exception(error);
    }
  }
  return run.made - before;
}

void Figure::destroy() {
  if (handle_) {
    handle_.destroy();
    handle_ = {};
  }
}

}  // namespace handdraw
