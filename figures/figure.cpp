#include "figure.hpp"

#include <cfenv>
#include <cstdint>
#include <exception>
#include <utility>

#include "numeric.hpp"

namespace handdraw {

void Figure::resumeLeaf() {
  // The float-status check must see only the figure's own arithmetic, not
  // whatever ran between two of its operations (the surface, the window).
  clearFloatFaults();
  if (faultAt_ == operations_ + 1) {
    causeFloatFaults(faultFlags_);
  }
  handle_.promise().leaf.resume();
  if (handle_.done()) {
    if (auto error = std::exchange(handle_.promise().error, nullptr)) {
      std::rethrow_exception(error);
    }
  }
}

bool Figure::step(Surface& surface) {
  if (finished()) {
    return false;
  }
  resumeLeaf();
  if (handle_.done()) {
    return false;
  }
  promise_type& leaf = handle_.promise().leaf.promise();
  ++operations_;
  leaf.status = apply(surface, leaf.op);
  if (leaf.status < 0) {
    // Hand the failure back at once: the figure raises the error itself and
    // runs nothing further.
    resumeLeaf();
  }
  return true;
}

std::int64_t Figure::run(Surface& surface, std::int64_t limit) {
  std::int64_t done = 0;
  while (done < limit && step(surface)) {
    ++done;
  }
  return done;
}

void Figure::destroy() {
  if (handle_) {
    handle_.destroy();
    handle_ = {};
  }
}

}  // namespace handdraw
