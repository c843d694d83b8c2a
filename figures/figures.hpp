#pragma once

#include <optional>
#include <string_view>

#include "figure.hpp"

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

// The opening the two sunlight figures share: the sun core and its ring.
Figure SunCoreAndRing();

enum class FigureId { Sketch, Radiating, Scanning };

Figure makeFigure(FigureId id);
// "sketch", "radiating" or "scanning".
std::optional<FigureId> figureIdFromName(std::string_view name);
std::string_view figureName(FigureId id);

}  // namespace handdraw
