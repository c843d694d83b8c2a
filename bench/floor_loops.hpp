#pragma once

// The floor of the engine benchmark: the figures' loops and arithmetic with
// nothing around them, each point handed straight to a sink's
// add(x, y, colour). A coroutine body cannot be shared with a plain loop, so
// these restate the figures; a test (floor_test.cpp) checks that they make
// exactly the figures' points, so the two cannot drift apart.

#include <cstdint>

#include "figures/figures.hpp"
#include "figures/numeric.hpp"
#include "surface/colour.hpp"

namespace handdraw::floor {

template <typename Sink>
void sketchPoints(Sink& sink) {
  for (const std::int16_t c : colourCycle(14, -1, 9)) {
    for (const double x : stepping(2500, 5200, 0.2)) {
      sink.add(x, vSub(3700, vDiv(vMul(x, Sin(vDiv(x, 310))), 20)), QBColor(c));
    }
  }
  for (const std::int16_t c : colourCycle(9, 1, 14)) {
    const double h = checked(-3.14 / 9999);
    for (const double t : stepping(3.14, 0, h)) {
      sink.add(checked(Cos(t) * 1700 + 5600), checked(4400 - Sin(t) * 450), QBColor(c));
    }
  }
  for (const std::int16_t c : colourCycle(14, -1, 9)) {
    for (const std::int16_t xc : stepping(4600, 6600, 400)) {
      const double h = checked(-3.14 / 5555);
      for (const double t : stepping(3.14, 0, h)) {
        sink.add(vAdd(xc, checked(Cos(t) * 200)), checked(4400 - Sin(t) * 280), QBColor(c));
      }
    }
  }
}

template <typename Sink>
void ringPoints(Sink& sink) {
  for (const std::int16_t c : colourCycle(9, 1, 15)) {
    const double h = checked(-6.28 / 9999.0);
    const double end = checked(-3.14);
    for (const double a : stepping(3.14, end, h)) {
      sink.add(checked(Cos(a) * 260 + 8000), checked(1000 - Sin(a) * 260), QBColor(c));
    }
  }
}

template <typename Sink>
void radiatingPoints(Sink& sink) {
  ringPoints(sink);
  for (const std::int16_t c : colourCycle(9, 1, 16)) {
    for (const double r : stepping(444, 1000, 0.4)) {
      const double k = checked(6.283192 / 32);
      const double end = checked(6.283192);
      for (const double a : stepping(0, end, k)) {
        sink.add(vAdd(8000, vMul(Cos(a), r)), vAdd(1000, vMul(Sin(a), r)), QBColor(c));
      }
    }
  }
}

template <typename Sink>
void scanningPoints(Sink& sink) {
  ringPoints(sink);
  for (const std::int16_t c : colourCycle(9, 1, 16)) {
    const double s = checked(-6.28 / 16);
    const double beamEnd = checked(-3.14);
    for (const double a : stepping(3.14, beamEnd, s)) {
      const double cosA = Cos(a);
      const double sinA = Sin(a);
      for (const double r : stepping(444, 1000, 0.1)) {
        sink.add(vAdd(8000, vMul(cosA, r)), vSub(1000, vMul(sinA, r)), QBColor(c));
      }
    }
    for (const double r : stepping(444, 666, 0.2)) {
      const double q = checked(-6.28 / 64);
      const double end = checked(-3.14);
      for (const double a : stepping(3.14, end, q)) {
        sink.add(vAdd(8000, vMul(Cos(a), r)), vSub(1000, vMul(Sin(a), r)), QBColor(c));
      }
    }
  }
}

template <typename Sink>
void pointsOf(FigureId id, Sink& sink) {
  switch (id) {
    case FigureId::Sketch:
      sketchPoints(sink);
      return;
    case FigureId::Radiating:
      radiatingPoints(sink);
      return;
    case FigureId::Scanning:
      scanningPoints(sink);
      return;
  }
}

}  // namespace handdraw::floor
