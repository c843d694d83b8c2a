#pragma once

#include <cstdint>
#include <vector>

#include "drawing/drawing.hpp"

namespace handdraw {

// A drawing's finished picture: 8-bit RGBA rows, not premultiplied.
struct DrawingPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
};

// Paints a drawing as it looks once drawn, at a scale of its own size,
// over white: each shape's fill and then its stroke, in the document's
// order, anti-aliased.
DrawingPicture paintDrawing(const Drawing& drawing, double scale);

}  // namespace handdraw
