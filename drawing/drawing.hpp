#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace handdraw {

// A point on a drawing's own pixels (its width and height, after every
// transform).
struct DrawingPoint {
  double x = 0;
  double y = 0;
};

// One subpath of a shape's outline, flattened: the pen follows it from its
// first point to its last, and back to the first where it is closed.
struct Subpath {
  std::vector<DrawingPoint> points;
  bool closed = false;
};

// How a shape paints its stroke or its fill: a colour (0xRRGGBB) and an
// opacity from 0 to 1. None is no paint at all.
struct Paint {
  std::uint32_t rgb = 0;
  double opacity = 1.0;
};

// One shape as it lands on the drawing: its outline, which the pen traces
// at a steady pace, and the stroke and fill that make it up. The stroke's
// width is in the drawing's pixels too.
struct DrawingShape {
  std::vector<Subpath> outline;
  std::optional<Paint> stroke;
  std::optional<Paint> fill;
  double strokeWidth = 1.0;
  bool evenOdd = false;     // fill-rule
  std::size_t chapter = 0;  // the top-level group or shape it belongs to
};

// A whole drawing: its size, its shapes in the document's order, its
// chapters' names (one for each top-level group or shape, from its
// <title>, id or label), and what of it is not drawn (one word a kind).
struct Drawing {
  double width = 0;
  double height = 0;
  std::vector<DrawingShape> shapes;
  std::vector<std::string> chapters;
  std::vector<std::string> skipped;
};

}  // namespace handdraw
