#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace handdraw {

// Coordinates are laid out for 15 twips to the pixel at a device pixel ratio
// of 1 (96 dots per inch).
constexpr double kTwipsPerPixel = 15.0;

// Every decision about which pixels a mark covers is made here and nowhere
// else, so the dots, box edges and circle outlines all agree.
//
// At a device pixel ratio r a coordinate of t twips lies p = t * r / 15 device
// pixels from the edge. A mark w device pixels wide centred on p starts at
// the pixel floor(p + 0.5 - w / 2): for odd w it is centred on the pixel that
// contains p, for even w on the pixel corner nearest to p. Width 1 is the
// single pixel containing the point.
//
// At ratio 1 the rule is exact. t is a float and t * 1 / 15 one rounded
// double division: a t on a pixel edge or centre (a multiple of 7.5) gives
// an exact quotient, and any other t lies at least one float step (over a
// millionth of its size) from the nearest edge, far more than the double
// rounding can move it. So no point is ever moved into the neighbouring
// pixel.

// The device pixels of a pen `width` pixels wide at a ratio: rounded, at
// least one, so every mark of one pen width has one width.
inline std::int32_t devicePenWidth(std::int32_t width, double ratio) {
  const auto scaled = static_cast<std::int32_t>(std::lround(width * ratio));
  return scaled < 1 ? 1 : scaled;
}

// Twips to device pixels, as a real number.
inline double toDevicePixels(double twips, double ratio) { return twips * ratio / kTwipsPerPixel; }

// Where a mark `width` device pixels wide, centred on the coordinate, starts.
// Nothing when the mark lies so far out that no raster could hold it, or when
// the coordinate is not a number.
inline std::optional<std::int32_t> markStart(float twips, std::int32_t width, double ratio = 1.0) {
  constexpr double kLimit = 0x1p30;
  const double p = toDevicePixels(twips, ratio);
  // The whole offset is taken after the floor, so that it cannot round a
  // tiny p away (-1e-30 lies in pixel -1, not 0).
  const double start = std::floor(width % 2 != 0 ? p : p + 0.5) - width / 2;
  if (!(start > -kLimit && start < kLimit)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(start);
}

// Whether the pixel (i, j) belongs to the outline of a circle of the given
// radius about (cx, cy), all in device pixels, drawn with a pen `width`
// pixels wide: its centre lies within half the pen width of the circle.
inline bool onCircleOutline(std::int32_t i, std::int32_t j, double cx, double cy, double radius,
                            std::int32_t width) {
  const double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
  return std::abs(d - radius) <= width / 2.0;
}

// A filled circular dot, w pixels across: for each of its w rows, the first
// column offset and the number of pixels, relative to the dot's top-left.
// A cell belongs to the dot when its centre lies within w / 2 of the dot's
// centre.
struct DotRow {
  std::int32_t offset;
  std::int32_t length;
};
std::vector<DotRow> dotShape(std::int32_t width);

}  // namespace handdraw
