/*
 * A surface that keeps every drawing call as a DrawOp, in call order, and reports success for
 * each. `record` runs a figure to its end on a fresh one and hands back those operations, so tests
 * can compare figures by what they draw.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "figures/draw_op.hpp"
#include "figures/figure.hpp"
#include "surface/surface.hpp"

namespace handdraw::testing {

// Keeps every operation it is handed, in order.
class RecordingSurface final : public Surface {
 public:
  std::vector<DrawOp> ops;

  Status DrawWidth(std::int16_t width) override {
    ops.push_back(op::DrawWidth(width));
    return kOk;
  }
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override {
    DrawOp o = op::PSet(x, y, colour);
    // The caller's flags replace whatever the op builder set, so a call's flag bits come back
    // unchanged.
    o.flags = flags;
    ops.push_back(o);
    return kOk;
  }
  Status Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) override {
    DrawOp o = op::LineBox(x1, y1, x2, y2, colour);
    o.flags = flags;
    ops.push_back(o);
    return kOk;
  }
  // Start, end and aspect are not kept, so two circles differing only in them record alike.
  Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float /*start*/,
                float /*end*/, float /*aspect*/) override {
    DrawOp o = op::Circle(x, y, radius, colour);
    o.flags = flags;
    ops.push_back(o);
    return kOk;
  }
  // Clearing is not recorded.
  Status Cls() override { return kOk; }
};

inline std::vector<DrawOp> record(Figure figure) {
  RecordingSurface surface;
  figure.run(surface);
  return std::move(surface.ops);
}

}  // namespace handdraw::testing
