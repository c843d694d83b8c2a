#pragma once

// What the tests plug in to reach the error paths that a real surface and
// the figures' real arithmetic take only when the system is in trouble.

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "figures/draw_op.hpp"
#include "figures/figure.hpp"
#include "figures/figures.hpp"
#include "figures/numeric.hpp"
#include "surface/surface.hpp"
#include "tests/test_support.hpp"

namespace handdraw::testing {

// Passes every operation on to another surface, except that the Nth drawing
// operation (counting from 1, Cls included) fails with the given status
// without reaching the surface.
class FaultInjectingSurface final : public Surface {
 public:
  FaultInjectingSurface(Surface& inner, std::int64_t failAt, Status failure)
      : inner_(inner), failAt_(failAt), failure_(failure) {}

  Status DrawWidth(std::int16_t width) override {
    return failsNow() ? failure_ : inner_.DrawWidth(width);
  }
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override {
    return failsNow() ? failure_ : inner_.PSet(flags, x, y, colour);
  }
  Status Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) override {
    return failsNow() ? failure_ : inner_.Line(flags, x1, y1, x2, y2, colour);
  }
  Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float start,
                float end, float aspect) override {
    return failsNow() ? failure_ : inner_.Circle(flags, x, y, radius, colour, start, end, aspect);
  }
  Status Cls() override { return failsNow() ? failure_ : inner_.Cls(); }

  [[nodiscard]] std::int64_t operationCount() const { return count_; }

 private:
  bool failsNow() { return ++count_ == failAt_; }

  Surface& inner_;
  std::int64_t failAt_;
  Status failure_;
  std::int64_t count_ = 0;
};

// A session's layer wrapper whose Nth operation fails with `status`.
inline auto failingAt(std::int64_t failAt, Status status) {
  return [failAt, status](Surface& layer) -> std::unique_ptr<Surface> {
    return std::make_unique<FaultInjectingSurface>(layer, failAt, status);
  };
}

// Raises the given floating-point faults by doing arithmetic that faults,
// the way a figure's own computation would.
inline void causeFloatFaults(int flags) {
  volatile double zero = 0.0;
  volatile double huge = std::numeric_limits<double>::max();
  volatile double sink = 0.0;
  if ((flags & kInvalidFault) != 0) {
    sink = zero / zero;
  }
  if ((flags & kDivisionByZeroFault) != 0) {
    sink = 1.0 / zero;
  }
  if ((flags & kOverflowFault) != 0) {
    sink = huge * 2.0;
  }
  static_cast<void>(sink);
}

// Replays operations, then divides by zero in its arithmetic: the float-status
// check raises the error before one more operation is made.
inline Figure replayThenDivideByZero(std::vector<DrawOp> ops) {
  for (const DrawOp& o : ops) {
    co_yield o;
  }
  volatile double zero = 0.0;
  co_yield op::PSet(checked(-3.14 / zero), 0.0, 0);
}

// The real figure's first N-1 operations, then a fault in its arithmetic
// before operation N: what a figure whose own computation faulted there does.
inline Figure faultingBefore(FigureId id, std::int64_t operation) {
  RecordingSurface before;
  makeFigure(id).run(before, operation - 1);
  return replayThenDivideByZero(std::move(before.ops));
}

}  // namespace handdraw::testing
