#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace handdraw {

constexpr double kTwipsPerPixel = 15.0;

// Every decision about which pixels a mark covers is made here and nowhere
// else, so the dots, box edges and circle outlines all agree.
//
// A mark w pixels wide centred on the pixel-space coordinate p starts at the
// pixel floor(p + 0.5 - w / 2). For odd w that centres it on the pixel that
// contains p; for even w on the pixel corner nearest to p. Width 1 is the
// single pixel containing the point.
//
// Returns nothing when the mark lies so far outside any raster that the index
// would not fit in an int, or when the coordinate is not a number.
inline std::optional<std::int32_t> markStart(float twips, std::int32_t width) {
  const double start =
      // A true division: multiplying by a rounded 1/15 moves points that lie
      // exactly on a pixel edge or centre into the neighbouring pixel.
      static_cast<double>(twips) / kTwipsPerPixel + 0.5 - static_cast<double>(width) / 2.0;
  // Rasters are far smaller than this; the bound keeps the conversion defined
  // and leaves room for start + width. NaN fails it too.
  constexpr double kLimit = 1 << 30;
  if (!(start > -kLimit && start < kLimit)) [[unlikely]] {
    return std::nullopt;
  }
  // floor() without a library call: truncate, then step down for negative
  // values with a fraction. This runs for every point plotted.
  auto whole = static_cast<std::int32_t>(start);
  if (static_cast<double>(whole) > start) {
    --whole;
  }
  return whole;
}

// The pixel that contains a point, when it lies within [0, limit) pixels:
// the same pixel markStart(twips, 1) gives, the short way, for the pen width
// most points are drawn with. For a point inside the area the quotient is not
// negative, so truncating floors it, and the bounds test also turns away NaN.
inline bool pixelWithin(float twips, std::int32_t limit, std::int32_t& index) {
  const double p = static_cast<double>(twips) / kTwipsPerPixel;
  if (!(p >= 0.0 && p < static_cast<double>(limit))) {
    return false;
  }
  index = static_cast<std::int32_t>(p);
  return true;
}

// Whether the pixel (i, j) belongs to the outline of a circle of the given
// radius about (cx, cy), all in pixels, drawn with a pen `width` wide: its
// centre lies within half the pen width of the circle.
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
