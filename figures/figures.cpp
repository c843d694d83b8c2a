#include "figures/figures.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

#include "figures/draw_op.hpp"
#include "figures/numeric.hpp"
#include "surface/colour.hpp"

// Every formula below keeps the grouping it was designed with: each product,
// quotient, sum and difference is one rounded double operation, in the order
// written. The point counts and the last points of each loop depend on it.

namespace handdraw {

namespace {
// The sun centre, in twips.
constexpr float kSunX = 8000.0F;
constexpr float kSunY = 1000.0F;

// The opening the two sunlight figures share: the sun core and its ring.
Figure SunCoreAndRing();
}  // namespace

Figure Sketch() {
  // Frame.
  co_yield op::DrawWidth(2);
  co_yield op::LineBox(40.0F, 40.0F, 11950.0F, 8220.0F, QBColor(14));

  // Wave, its amplitude growing from left to right.
  co_yield op::DrawWidth(3);
  for (const std::int16_t c : colourCycle(14, -1, 9)) {
    for (const double x : stepping(2500, 5200, 0.2)) {
      const double y = vSub(3700, vDiv(vMul(x, Sin(vDiv(x, 310))), 20));
      co_yield op::PSet(x, y, QBColor(c));
    }
  }

  // Large arch.
  co_yield op::DrawWidth(3);
  for (const std::int16_t c : colourCycle(9, 1, 14)) {
    const double h = checked(-3.14 / 9999);
    for (const double t : stepping(3.14, 0, h)) {
      const double x = checked(Cos(t) * 1700 + 5600);
      const double y = checked(4400 - Sin(t) * 450);
      co_yield op::PSet(x, y, QBColor(c));
    }
  }

  // Six small arches under it.
  co_yield op::DrawWidth(2);
  for (const std::int16_t c : colourCycle(14, -1, 9)) {
    for (const std::int16_t xc : stepping(4600, 6600, 400)) {
      const double h = checked(-3.14 / 5555);
      for (const double t : stepping(3.14, 0, h)) {
        const double x = vAdd(xc, checked(Cos(t) * 200));
        const double y = checked(4400 - Sin(t) * 280);
        co_yield op::PSet(x, y, QBColor(c));
      }
    }
  }
}

namespace {
Figure SunCoreAndRing() {
  co_yield op::DrawWidth(33);
  co_yield op::Circle(kSunX, kSunY, 0.0F, QBColor(12));

  co_yield op::DrawWidth(2);
  for (const std::int16_t c : colourCycle(9, 1, 15)) {
    const double h = checked(-6.28 / 9999.0);
    const double end = checked(-3.14);
    for (const double a : stepping(3.14, end, h)) {
      const double x = checked(Cos(a) * 260 + 8000);
      const double y = checked(1000 - Sin(a) * 260);
      co_yield op::PSet(x, y, QBColor(c));
    }
  }
}

}  // namespace

Figure RadiatingSunlight() {
  co_yield SunCoreAndRing();

  // 32 rays growing outward together: every radius visits every direction.
  co_yield op::DrawWidth(1);
  for (const std::int16_t c : colourCycle(9, 1, 16)) {
    for (const double r : stepping(444, 1000, 0.4)) {
      const double k = checked(6.283192 / 32);
      const double end = checked(6.283192);
      for (const double a : stepping(0, end, k)) {
        const double x = vAdd(8000, vMul(Cos(a), r));
        const double y = vAdd(1000, vMul(Sin(a), r));
        co_yield op::PSet(x, y, QBColor(c));
      }
    }
  }
}

Figure ScanningSunlight() {
  co_yield SunCoreAndRing();

  co_yield op::DrawWidth(1);
  for (const std::int16_t c : colourCycle(9, 1, 16)) {
    // The beam: each long ray drawn whole, outward, before the next one.
    const double s = checked(-6.28 / 16);
    const double beamEnd = checked(-3.14);
    for (const double a : stepping(3.14, beamEnd, s)) {
      // A long ray keeps its direction, so its cosine and sine are the same
      // for every point along it.
      const double cosA = Cos(a);
      const double sinA = Sin(a);
      for (const double r : stepping(444, 1000, 0.1)) {
        const double x = vAdd(8000, vMul(cosA, r));
        const double y = vSub(1000, vMul(sinA, r));
        co_yield op::PSet(x, y, QBColor(c));
      }
    }

    // The short rays, growing together.
    for (const double r : stepping(444, 666, 0.2)) {
      const double q = checked(-6.28 / 64);
      const double end = checked(-3.14);
      for (const double a : stepping(3.14, end, q)) {
        const double x = vAdd(8000, vMul(Cos(a), r));
        const double y = vSub(1000, vMul(Sin(a), r));
        co_yield op::PSet(x, y, QBColor(c));
      }
    }
  }
}

Figure makeFigure(FigureId id) {
  switch (id) {
    case FigureId::Sketch:
      return Sketch();
    case FigureId::Radiating:
      return RadiatingSunlight();
    case FigureId::Scanning:
      return ScanningSunlight();
  }
  return Sketch();
}

std::optional<FigureId> figureIdFromName(std::string_view name) {
  for (const FigureId id : {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}) {
    if (figureName(id) == name) {
      return id;
    }
  }
  return std::nullopt;
}

std::string_view figureName(FigureId id) {
  switch (id) {
    case FigureId::Sketch:
      return "sketch";
    case FigureId::Radiating:
      return "radiating";
    case FigureId::Scanning:
      return "scanning";
  }
  return "";
}

}  // namespace handdraw
