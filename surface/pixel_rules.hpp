#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace handdraw {

constexpr double kTwipsPerPixel = 15.0;
// Rounded: a product with it is only ever a first estimate.
constexpr double kPixelsPerTwip = 1.0 / kTwipsPerPixel;

// Every decision about which pixels a mark covers is made here and nowhere
// else, so the dots, box edges and circle outlines all agree.
//
// A mark w pixels wide centred on the pixel-space coordinate p starts at the
// pixel floor(p + 0.5 - w / 2). For odd w that centres it on the pixel that
// contains p; for even w on the pixel corner nearest to p. Width 1 is the
// single pixel containing the point.
//
// The floor is exact, of the true quotient twips / 15: a point that lies
// exactly on a pixel edge or centre is never moved into the neighbouring
// pixel by rounding.
//
// Returns nothing when the mark lies so far outside any raster that the index
// would not fit in an int, or when the coordinate is not a number.
inline std::optional<std::int32_t> markStart(float twips, std::int32_t width) {
  const double t = twips;
  // Where the mark's pixel boundaries lie relative to the pixel edges: a
  // multiple of one half.
  const double offset = 0.5 - static_cast<double>(width) / 2.0;
  // A division per point would cost more than all the rest of plotting it,
  // so the quotient is taken with a multiply and corrected below.
  const double approx = t * kPixelsPerTwip + offset;
  // Rasters are far smaller than this; the bound keeps the conversion defined
  // and leaves room for start + width. NaN fails it too.
  constexpr double kLimit = 1 << 30;
  if (!(approx > -kLimit && approx < kLimit)) [[unlikely]] {
    return std::nullopt;
  }
  // floor() without a library call: truncate, then step down for negative
  // values with a fraction.
  auto whole = static_cast<std::int32_t>(approx);
  if (static_cast<double>(whole) > approx) {
    --whole;
  }
  // The multiply can miss the floor by one only where the true value is a
  // whole number or within rounding of one. Pixel k starts at the exact twip
  // position 15 * (k - offset), so one comparison on each side settles it.
  if ((static_cast<double>(whole) + 1.0 - offset) * kTwipsPerPixel <= t) {
    ++whole;
  } else if ((static_cast<double>(whole) - offset) * kTwipsPerPixel > t) {
    --whole;
  }
  return whole;
}

// Past 2^20 pixels (2^24 twips) a float no longer has the fraction bits the
// exactness of pixelOf relies on; no raster is that large.
constexpr std::int32_t kMaxPixels = 1 << 20;

// The pixel that contains a point at 0 <= twips < 2^24: the exact floor of
// twips / 15, from one multiply and a truncation. A float below 2^24 that is
// not a multiple of 15 lies at least twips * 2^-24 from one, so its true
// quotient is at least q * 2^-24 away from a whole number; scaling the
// quotient up by 2^-40 (far more than the roundings of the constant and the
// product, about 2^-52, and far less than that distance) lifts exact
// multiples just above their whole number and moves no other quotient across
// one.
inline std::int32_t pixelOf(double twips) {
  constexpr double kBiasedPixelsPerTwip = kPixelsPerTwip * (1.0 + 0x1p-40);
  return static_cast<std::int32_t>(twips * kBiasedPixelsPerTwip);
}

// The pixel that contains a point, when it lies within [0, limit) pixels:
// the same pixel markStart(twips, 1) gives, the short way, for the pen width
// most points are drawn with. The bounds test also turns away NaN.
inline bool pixelWithin(float twips, std::int32_t limit, std::int32_t& index) {
  const double t = twips;
  if (!(t >= 0.0 && t < static_cast<double>(std::min(limit, kMaxPixels)) * kTwipsPerPixel)) {
    return false;
  }
  index = pixelOf(t);
  return true;
}

// Every point whose mark starts at the pixel `start` at pen width `width`:
// the twips from `first` up to, not including, `last`. Pixel boundaries lie
// at multiples of 7.5 twips, exact in double.
struct TwipSpan {
  double first;
  double last;
};
inline TwipSpan markSpan(std::int32_t start, std::int32_t width) {
  const double offset = 0.5 - static_cast<double>(width) / 2.0;
  const double first = (static_cast<double>(start) - offset) * kTwipsPerPixel;
  return {first, first + kTwipsPerPixel};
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
