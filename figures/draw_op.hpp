#pragma once

#include <cstdint>

#include "figures/numeric.hpp"
#include "surface/colour.hpp"
#include "surface/surface.hpp"

namespace handdraw {

enum class OpKind : std::uint8_t { DrawWidth, PSet, Line, Circle };

// One drawing operation of a figure, with its arguments exactly as they are
// handed to the surface (coordinates already narrowed to single precision).
struct DrawOp {
  OpKind kind = OpKind::PSet;
  std::int16_t flags = 0;
  std::int16_t width = 0;  // DrawWidth
  float x = 0.0F;          // PSet point, Line first corner, Circle centre
  float y = 0.0F;
  float x2 = 0.0F;  // Line second corner
  float y2 = 0.0F;
  float radius = 0.0F;  // Circle
  Colour colour = 0;

  friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

// The operations in the forms the figures call them.
namespace op {

inline DrawOp DrawWidth(std::int16_t width) { return {.kind = OpKind::DrawWidth, .width = width}; }

// A point in double precision, narrowed to single as the last step.
inline DrawOp PSet(double x, double y, Colour colour) {
  return {.kind = OpKind::PSet,
          .flags = kFlagsColourAbsolute,
          .x = toSingle(x),
          .y = toSingle(y),
          .colour = colour};
}

// The outline of the box with the two given corners.
inline DrawOp LineBox(float x1, float y1, float x2, float y2, Colour colour) {
  return {.kind = OpKind::Line,
          .flags = kFlagsBox,
          .x = x1,
          .y = y1,
          .x2 = x2,
          .y2 = y2,
          .colour = colour};
}

// A whole circle: start, end and aspect are not given and go as 0.
inline DrawOp Circle(float x, float y, float radius, Colour colour) {
  return {.kind = OpKind::Circle,
          .flags = kFlagsColourAbsolute,
          .x = x,
          .y = y,
          .radius = radius,
          .colour = colour};
}

}  // namespace op

// Hands one operation to a surface and returns its status.
inline Status apply(Surface& surface, const DrawOp& o) {
  switch (o.kind) {
    case OpKind::DrawWidth:
      return surface.DrawWidth(o.width);
    case OpKind::PSet:
      return surface.PSet(o.flags, o.x, o.y, o.colour);
    case OpKind::Line:
      return surface.Line(o.flags, o.x, o.y, o.x2, o.y2, o.colour);
    case OpKind::Circle:
      return surface.Circle(o.flags, o.x, o.y, o.radius, o.colour, 0.0F, 0.0F, 0.0F);
  }
  return kOk;
}

}  // namespace handdraw
