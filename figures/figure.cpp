#include "figure.hpp"

#include <cstdint>
#include <exception>
#include <utility>

#include "numeric.hpp"

namespace handdraw {

void Figure::injectFaults(int flags) { causeFloatFaults(flags); }

std::int64_t Figure::run(Surface& surface, std::int64_t limit) {
  if (finished() || limit <= 0) {
    return 0;
  }
  promise_type& root = handle_.promise();
  RunContext& run = root.context;
  const std::int64_t before = run.operations;
  run.surface = &surface;
  run.raster = dynamic_cast<RasterSurface*>(&surface);
  run.budget = limit;
  if (run.pending) {
    // The operation the figure stopped at is made first.
    run.pending = false;
    promise_type& leaf = root.leaf.promise();
    leaf.status = execute(run, *std::exchange(leaf.pendingOp, nullptr));
  } else {
    beforeFigureComputes(run);
  }
  if (run.budget > 0 || root.leaf.promise().status < 0) {
    root.leaf.resume();
  }
  run.surface = nullptr;
  run.raster = nullptr;
  if (handle_.done()) {
    if (auto error = std::exchange(root.error, nullptr)) {
      std::rethrow_exception(error);
    }
  }
  return run.operations - before;
}

void Figure::destroy() {
  if (handle_) {
    handle_.destroy();
    handle_ = {};
  }
}

}  // namespace handdraw
