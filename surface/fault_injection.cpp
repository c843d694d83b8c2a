/*
 * Wraps another surface for tests of failure paths. Each drawing call first asks failsNow(). When
 * that is true, the call returns failure_ without reaching the inner surface. Otherwise it passes
 * the same arguments to inner_ and returns its status. inner_ is a reference, so the wrapped
 * surface must outlive this one.
 */
#include "fault_injection.hpp"

#include <cstdint>

namespace handdraw {

FaultInjectingSurface::FaultInjectingSurface(Surface& inner, std::int64_t failAt, Status failure)
    : inner_(inner), failAt_(failAt), failure_(failure) {}

Status FaultInjectingSurface::DrawWidth(std::int16_t width) {
  return failsNow() ? failure_ : inner_.DrawWidth(width);
}

Status FaultInjectingSurface::PSet(std::int16_t flags, float x, float y, Colour colour) {
  return failsNow() ? failure_ : inner_.PSet(flags, x, y, colour);
}

Status FaultInjectingSurface::Line(std::int16_t flags, float x1, float y1, float x2, float y2,
                                   Colour colour) {
  return failsNow() ? failure_ : inner_.Line(flags, x1, y1, x2, y2, colour);
}

Status FaultInjectingSurface::Circle(std::int16_t flags, float x, float y, float radius,
                                     Colour colour, float start, float end, float aspect) {
  return failsNow() ? failure_ : inner_.Circle(flags, x, y, radius, colour, start, end, aspect);
}

Status FaultInjectingSurface::Cls() { return failsNow() ? failure_ : inner_.Cls(); }

}  // namespace handdraw
