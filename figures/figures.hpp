#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "figures/figure.hpp"
#include "surface/pixel_rules.hpp"

namespace handdraw {

// The three figure commands. Each call starts a fresh run from its first
// phase; nothing carries over from an earlier run.

// Frame, growing wave, large arch and six small arches; leaves pen width 2.
Figure Sketch();
// Sun core, ring, and 32 rays growing outward together; leaves pen width 1.
Figure RadiatingSunlight();
// Sun core and ring, then per pass a beam of 16 long rays sweeping once
// around and 64 short rays growing together; leaves pen width 1.
Figure ScanningSunlight();

// Every figure draws within this area at the top-left of the surface, pens
// included: the sketch's frame and everything inside it. A drawing layer
// never needs to be larger, however large the window.
constexpr double kReachWidthTwips = 12000.0;
constexpr double kReachHeightTwips = 8250.0;

struct LayerSize {
  std::int32_t width;
  std::int32_t height;
};

// The figures' reach in device pixels at a device pixel ratio.
inline LayerSize reachAt(double ratio) {
  const auto pixels = [ratio](double twips) {
    return static_cast<std::int32_t>(std::ceil(toDevicePixels(twips, ratio)));
  };
  return {pixels(kReachWidthTwips), pixels(kReachHeightTwips)};
}

// The drawing layer a window of width x height device pixels needs at a
// device pixel ratio: the part of the window that a figure can reach.
inline LayerSize layerSizeFor(std::int32_t width, std::int32_t height, double ratio) {
  const LayerSize reach = reachAt(ratio);
  return {std::min(width, reach.width), std::min(height, reach.height)};
}

enum class FigureId { Sketch, Radiating, Scanning };

Figure makeFigure(FigureId id);
// "sketch", "radiating" or "scanning".
std::optional<FigureId> figureIdFromName(std::string_view name);
std::string_view figureName(FigureId id);

}  // namespace handdraw
