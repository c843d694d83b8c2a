#pragma once

#include <algorithm>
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
// The rules are exact, with no rounding anywhere: for a whole number n,
// floor(y / n) = floor(floor(y) / n), so a point's pixel follows from the
// whole twips (or half twips) below it by integer division. A point exactly
// on a pixel edge or centre is never moved into the neighbouring pixel.

// The largest area the point rules serve, in pixels per side (far beyond any
// window): every pixel boundary in it, a multiple of 7.5 twips, is exact in
// single precision.
constexpr std::int32_t kMaxPixels = 1 << 18;

namespace detail {
// floor(a / b) for b > 0, where C++ division truncates.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
}  // namespace detail

// Returns nothing when the mark lies so far outside any raster that its
// index would not fit in an int, or when the coordinate is not a number.
inline std::optional<std::int32_t> markStart(float twips, std::int32_t width) {
  // Twips far beyond any raster; the bound keeps every conversion defined
  // and turns away NaN.
  constexpr float kLimit = 0x1p29F;
  if (!(twips > -kLimit && twips < kLimit)) [[unlikely]] {
    return std::nullopt;
  }
  // In half twips, the mark starts at pixel floor((2t + 15 (1 - w)) / 30).
  // Doubling a float is exact; floor() without a library call.
  const float doubled = twips * 2.0F;
  auto whole = static_cast<std::int64_t>(doubled);
  if (static_cast<float>(whole) > doubled) {
    --whole;
  }
  return static_cast<std::int32_t>(
      detail::floorDiv(whole + 15 * (1 - static_cast<std::int64_t>(width)), 30));
}

// The pixel that contains a point at 0 <= twips < 2^31: the width-1 rule the
// short way, truncation and a division by 15. The division is spelled as the
// multiply and shift it stands for (exact for every 32-bit n: 0x88888889 is
// 2^35 / 15 rounded up), because a compiler that judges the code cold, as
// GCC does inside a large coroutine, emits a real divide, several times
// slower than the rest of the point.
inline std::int32_t pixelOf(float twips) {
  const auto n = static_cast<std::uint64_t>(static_cast<std::uint32_t>(twips));
  return static_cast<std::int32_t>((n * 0x88888889U) >> 35U);
}

// Where an area `pixels` wide ends, in twips, for pixelWithin: exact, since
// it is at most 15 * 2^18.
inline float areaEndTwips(std::int32_t pixels) {
  return static_cast<float>(std::min(pixels, kMaxPixels) * 15);
}

// The pixel that contains a point, when it lies within [0, end) twips: the
// same pixel markStart(twips, 1) gives, for the pen width most points are
// drawn with. The bounds test also turns away NaN.
inline bool pixelWithin(float twips, float end, std::int32_t& index) {
  if (!(twips >= 0.0F && twips < end)) {
    return false;
  }
  index = pixelOf(twips);
  return true;
}
inline bool pixelWithin(float twips, std::int32_t limit, std::int32_t& index) {
  return pixelWithin(twips, areaEndTwips(limit), index);
}

// Every point whose mark starts at the pixel `start` at pen width `width`:
// the twips from `first` up to, not including, `last`. For marks that reach
// the area of a raster of at most kMaxPixels, both are exact floats.
struct TwipSpan {
  float first;
  float last;
};
inline TwipSpan markSpan(std::int32_t start, std::int32_t width) {
  // 15 * start - 7.5 * (1 - w), in half twips first: whole numbers.
  const std::int64_t halfTwips = 30 * static_cast<std::int64_t>(start) -
                                 15 * (1 - static_cast<std::int64_t>(width));
  const float first = static_cast<float>(halfTwips) / 2.0F;
  return {first, first + 15.0F};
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
