#include "surface/pixel_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace handdraw {

std::vector<DotRow> dotShape(std::int32_t width) {
  std::vector<DotRow> rows;
  if (width <= 0) {
    return rows;
  }
  rows.reserve(static_cast<std::size_t>(width));
  const double radius = width / 2.0;
  const double radiusSquared = radius * radius;
  const auto inside = [&](std::int32_t i, double dy) {
    const double dx = i + 0.5 - radius;
    return dx * dx + dy * dy <= radiusSquared;
  };
  for (std::int32_t j = 0; j < width; ++j) {
    const double dy = j + 0.5 - radius;
    // The row is symmetric and the test only gets easier towards the middle,
    // so the first covered column can be found by bisection.
    std::int32_t lo = 0;
    std::int32_t hi = (width - 1) / 2;  // the middle column (or the left of the two)
    if (!inside(hi, dy)) {
      rows.push_back(DotRow{0, 0});
      continue;
    }
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (inside(mid, dy)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    rows.push_back(DotRow{lo, width - 2 * lo});
  }
  return rows;
}

}  // namespace handdraw
