#include "figures/figures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "figures/numeric.hpp"
#include "surface/colour.hpp"
#include "surface/raster_surface.hpp"
#include "surface/runtime_error.hpp"
#include "tests/fault_injection.hpp"
#include "tests/test_support.hpp"

namespace handdraw {
namespace {

using testing::record;

// The operation stream squeezed into runs: a pen width, a box, a circle, or a
// run of consecutive points in one colour with their count.
struct Segment {
  OpKind kind;
  std::int32_t value;  // pen width, or colour index of the box, circle or points
  std::int64_t count;
  friend bool operator==(const Segment&, const Segment&) = default;
};

void PrintTo(const Segment& r, std::ostream* os) {
  static const char* const names[] = {"DrawWidth", "PSet", "Line", "Circle"};
  *os << names[static_cast<int>(r.kind)] << "(" << r.value << ") x" << r.count;
}

std::int32_t paletteIndex(Colour c) {
  for (std::int16_t i = 0; i < 16; ++i) {
    if (QBColor(i) == c) {
      return i;
    }
  }
  return -1;
}

std::vector<Segment> runsOf(const std::vector<DrawOp>& ops) {
  std::vector<Segment> runs;
  for (const DrawOp& o : ops) {
    const std::int32_t value = o.kind == OpKind::DrawWidth ? o.width : paletteIndex(o.colour);
    if (o.kind == OpKind::PSet && !runs.empty() && runs.back().kind == OpKind::PSet &&
        runs.back().value == value) {
      ++runs.back().count;
    } else {
      runs.push_back({o.kind, value, 1});
    }
  }
  return runs;
}

Segment width(std::int32_t w) { return {OpKind::DrawWidth, w, 1}; }
Segment points(std::int32_t colour, std::int64_t n) { return {OpKind::PSet, colour, n}; }

std::vector<Segment> sunCoreAndRingRuns() {
  std::vector<Segment> runs = {width(33), {OpKind::Circle, 12, 1}, width(2)};
  for (int c = 9; c <= 14; ++c) {
    runs.push_back(points(c, 10000));
  }
  return runs;
}

TEST(FigureStreams, PhasesPenWidthsPassesAndPointCounts) {
  struct Case {
    FigureId id;
    std::vector<Segment> expected;
    std::int64_t points;
  };
  std::vector<Segment> sketch = {width(2), {OpKind::Line, 14, 1}, width(3)};
  for (int c = 14; c >= 10; --c) sketch.push_back(points(c, 13501));
  sketch.push_back(width(3));
  for (int c = 9; c <= 13; ++c) sketch.push_back(points(c, 9999));
  sketch.push_back(width(2));
  for (int c = 14; c >= 10; --c) sketch.push_back(points(c, 6 * 5555));

  std::vector<Segment> radiating = sunCoreAndRingRuns();
  radiating.push_back(width(1));
  for (int c = 9; c <= 15; ++c) radiating.push_back(points(c, 1391 * 33));

  std::vector<Segment> scanning = sunCoreAndRingRuns();
  scanning.push_back(width(1));
  for (int c = 9; c <= 15; ++c) scanning.push_back(points(c, 16 * 5560 + 1110 * 64));

  const Case cases[] = {
      {FigureId::Sketch, sketch, 284150},
      {FigureId::Radiating, radiating, 381321},
      {FigureId::Scanning, scanning, 1180000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(figureName(c.id)));
    const std::vector<DrawOp> ops = record(makeFigure(c.id));
    EXPECT_EQ(runsOf(ops), c.expected);
    std::int64_t pointCount = 0;
    for (const DrawOp& o : ops) {
      pointCount += o.kind == OpKind::PSet ? 1 : 0;
      ASSERT_EQ(o.flags, o.kind == OpKind::Line
                             ? kFlagsBox
                             : (o.kind == OpKind::DrawWidth ? 0 : kFlagsColourAbsolute));
    }
    EXPECT_EQ(pointCount, c.points);
  }
}

struct Point {
  double x, y;
};

// Checks that a plotted point is the given double point narrowed to single
// (the reference values are quoted to a few decimals, so allow for that).
void expectPoint(const DrawOp& o, Point p, double tolerance, const std::string& what) {
  ASSERT_EQ(o.kind, OpKind::PSet) << what;
  EXPECT_NEAR(o.x, p.x, tolerance) << what;
  EXPECT_NEAR(o.y, p.y, tolerance) << what;
}

TEST(FigureStreams, FirstAndLastPointsOfEachTracedShape) {
  const auto sketch = record(Sketch());
  const auto radiating = record(RadiatingSunlight());
  const auto scanning = record(ScanningSunlight());
  // Offsets of the first point of each shape in its stream.
  const std::size_t wave = 3;
  const std::size_t arch = wave + 5 * 13501 + 1;
  const std::size_t smallArches = arch + 5 * 9999 + 1;
  const std::size_t ring = 3;
  const std::size_t rays = ring + 6 * 10000 + 1;

  struct Case {
    const char* what;
    const DrawOp& op;
    Point p;
    double tolerance;
  };
  const Case cases[] = {
      {"wave first", sketch[wave], {2500, 3577.76}, 0.001},
      {"wave last", sketch[wave + 13500], {5200, 3927.6}, 0.001},
      {"large arch first", sketch[arch], {3900.0022, 4399.2833}, 0.001},
      {"large arch last", sketch[arch + 9998], {7299.99992, 4399.8587}, 0.001},
      {"small arch first", sketch[smallArches], {4600 - 199.99975, 4399.554}, 0.001},
      {"small arch end", sketch[smallArches + 5554], {4600 + 199.99997, 4399.8417}, 0.001},
      {"last small arch end", sketch[smallArches + 6 * 5555 - 1], {6800, 4399.8417}, 0.001},
      {"ring first", radiating[ring], {7740.0005, 999.58594}, 0.0001},
      {"ring last", radiating[ring + 9999], {7740.0003, 1000.4141}, 0.001},
      {"rays first", radiating[rays], {8444, 1000}, 0},
      {"rays second", radiating[rays + 1], {8435.4686, 1086.6202}, 0.001},
      {"rays last of pass", radiating[rays + 45902], {9000, 1000.0067}, 0.001},
      {"scan first", scanning[rays], {7556.0006, 999.2929}, 0.001},
      {"scan first ray end", scanning[rays + 5559], {7000.1013, 998.4075}, 0.001},
      {"scan last ray start", scanning[rays + 15 * 5560], {7590.0347, 1170.4829}, 0.001},
      {"scan last ray end", scanning[rays + 16 * 5560 - 1], {7076.7470, 1383.9322}, 0.001},
      {"short rays first", scanning[rays + 16 * 5560], {7556.0006, 999.2929}, 0.001},
      {"scan pass last", scanning[rays + 159999], {7337.5075, 1066.2820}, 0.001},
  };
  for (const Case& c : cases) {
    expectPoint(c.op, c.p, c.tolerance, c.what);
  }
  // Narrowing is the last step: exact singles where the doubles are known.
  EXPECT_EQ(sketch[wave].y, 3577.760009765625F);
  EXPECT_EQ(sketch[wave + 13500].x, 5200.0F);
  EXPECT_EQ(sketch[arch + 9998].x, 7300.0F);
  EXPECT_EQ(radiating[ring].x, 7740.00048828125F);
  EXPECT_EQ(radiating[ring].y, 999.5859375F);
}

TEST(FigureStreams, RadiatingRaysVisitThirtyThreeAnglesPerRadiusTheLastRepeatingTheFirst) {
  const auto ops = record(RadiatingSunlight());
  const std::size_t rays = 3 + 6 * 10000 + 1;
  for (const std::size_t radius : {std::size_t{0}, std::size_t{700}, std::size_t{1390}}) {
    const DrawOp& first = ops[rays + radius * 33];
    const DrawOp& last = ops[rays + radius * 33 + 32];
    EXPECT_NEAR(first.x, last.x, 0.01) << radius;
    EXPECT_NEAR(first.y, last.y, 0.01) << radius;
    EXPECT_EQ(first.y, 1000.0F);
  }
}

TEST(FigureStreams, NoPointOnOrBeyondTheOuterRadiiOrAboveTheTopEdge) {
  struct Case {
    FigureId id;
    double limit;  // outer radius never reached
  };
  for (const Case& c : {Case{FigureId::Radiating, 1000}, Case{FigureId::Scanning, 1000}}) {
    const auto ops = record(makeFigure(c.id));
    double outermost = 0;
    float highest = 1e9F;
    for (std::size_t i = 3 + 6 * 10000 + 1; i < ops.size(); ++i) {
      const double r = std::hypot(ops[i].x - 8000.0, ops[i].y - 1000.0);
      outermost = std::max(outermost, r);
      highest = std::min(highest, ops[i].y);
    }
    EXPECT_LT(outermost, c.limit + 0.001) << figureName(c.id);
    EXPECT_GT(outermost, c.limit - 0.5) << figureName(c.id);
    EXPECT_GE(highest, 0.0F) << figureName(c.id);
  }
}

TEST(FigureStreams, ShortRaysStopShortOfRadius666) {
  const auto ops = record(ScanningSunlight());
  const std::size_t shortRays = 3 + 6 * 10000 + 1 + 16 * 5560;
  double outermost = 0;
  for (std::size_t i = shortRays; i < shortRays + 71040; ++i) {
    outermost = std::max(outermost, std::hypot(ops[i].x - 8000.0, ops[i].y - 1000.0));
  }
  EXPECT_LT(outermost, 666.0);
  EXPECT_GT(outermost, 665.7);
}

// Runs a figure against a surface whose Nth operation fails.
struct FaultCase {
  FigureId id;
  std::int64_t failAt;
};

TEST(FigureErrors, AFailingOperationEndsTheFigureRightThereKeepingWhatWasDrawn) {
  const FaultCase cases[] = {
      {FigureId::Radiating, 1},                          // the first pen width
      {FigureId::Radiating, 2},                          // the sun core
      {FigureId::Radiating, 3 + 5000},                   // the middle of the first ring pass
      {FigureId::Radiating, 381325},                     // the very last point
      {FigureId::Sketch, 2},                             // the frame
      {FigureId::Sketch, 3 + 13501 + 6750},              // the middle of a wave pass
      {FigureId::Sketch, 67509},                         // the second pen width 3
      {FigureId::Sketch, 284155},                        // the very last point
      {FigureId::Scanning, 60005},                       // the pen width before the rays
      {FigureId::Scanning, 60005 + 3 * 160000 + 80000},  // the middle of a pass
      {FigureId::Scanning, 1180004},                     // the very last point
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(std::string(figureName(c.id)) + " failing at " + std::to_string(c.failAt));
    RasterSurface raster(800, 600);
    testing::FaultInjectingSurface failing(raster, c.failAt, -7);
    Figure figure = makeFigure(c.id);
    std::int64_t ran = 0;
    try {
      while (figure.step(failing)) {
        ++ran;
      }
      FAIL() << "no error raised";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 7);
    }
    EXPECT_EQ(ran, c.failAt - 1);
    EXPECT_EQ(failing.operationCount(), c.failAt);  // nothing runs after the failure
    EXPECT_TRUE(figure.finished());
    EXPECT_FALSE(figure.step(failing));
    EXPECT_EQ(failing.operationCount(), c.failAt);

    // What was drawn before stays: the same as a clean run of N-1 operations.
    RasterSurface reference(800, 600);
    makeFigure(c.id).run(reference, c.failAt - 1);
    EXPECT_EQ(std::vector<std::uint32_t>(raster.bits(), raster.bits() + 800 * 600),
              std::vector<std::uint32_t>(reference.bits(), reference.bits() + 800 * 600));
  }
}

Figure divideByZeroAfterTwoPoints(volatile double* divisor) {
  co_yield op::PSet(15, 15, QBColor(9));
  co_yield op::PSet(30, 30, QBColor(9));
  const double h = checked(-3.14 / *divisor);
  co_yield op::PSet(h, h, QBColor(9));
}

TEST(FigureErrors, FloatStatusCheckRaisesInsideTheFigureAndSeesOnlyItsOwnArithmetic) {
  volatile double zero = 0.0;
  testing::RecordingSurface surface;
  Figure figure = divideByZeroAfterTwoPoints(&zero);
  ASSERT_TRUE(figure.step(surface));
  ASSERT_TRUE(figure.step(surface));
  try {
    figure.step(surface);
    FAIL() << "division by zero not raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::kDivisionByZero);
  }
  EXPECT_EQ(surface.ops.size(), 2U);

  // A fault raised by other code between two operations (the window painting,
  // say) does not reach the figure's check.
  volatile double four = 4.0;
  Figure clean = divideByZeroAfterTwoPoints(&four);
  ASSERT_TRUE(clean.step(surface));
  ASSERT_TRUE(clean.step(surface));
  testing::causeFloatFaults(FE_OVERFLOW | FE_DIVBYZERO);
  EXPECT_TRUE(clean.step(surface));
  EXPECT_FALSE(clean.step(surface));
}

// A fault in a figure's arithmetic ends it before the operation it was
// computing, however the figure is run: straight through, or in runs that
// end anywhere around it.
TEST(FigureErrors, AnArithmeticFaultStopsTheFigureBeforeItsOperationInRunsOfAnyLength) {
  constexpr std::int64_t kBefore = 100;
  for (const std::int64_t chunk : {std::int64_t{1}, std::int64_t{2}, std::int64_t{33}, kBefore - 2,
                                   kBefore - 1, kBefore, std::int64_t{1} << 40}) {
    SCOPED_TRACE("runs of " + std::to_string(chunk));
    testing::RecordingSurface surface;
    Figure figure = testing::faultingBefore(FigureId::Radiating, kBefore);
    std::int32_t number = 0;
    try {
      while (!figure.finished()) {
        figure.run(surface, chunk);
      }
    } catch (const RuntimeError& e) {
      number = e.number();
    }
    EXPECT_EQ(number, RuntimeError::kDivisionByZero);
    EXPECT_EQ(static_cast<std::int64_t>(surface.ops.size()), kBefore - 1);
    EXPECT_TRUE(figure.finished());
  }
}

TEST(FigureRuns, TwoRunsInARowLeaveTheSamePixelsAsOne) {
  for (const FigureId id : {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}) {
    RasterSurface once(820, 560);
    RasterSurface twice(820, 560);
    makeFigure(id).run(once);
    makeFigure(id).run(twice);
    makeFigure(id).run(twice);
    EXPECT_EQ(std::vector<std::uint32_t>(once.bits(), once.bits() + 820 * 560),
              std::vector<std::uint32_t>(twice.bits(), twice.bits() + 820 * 560))
        << figureName(id);
    EXPECT_EQ(once.penWidth(), id == FigureId::Sketch ? 2 : 1);
  }
}

// The window's drawing layer covers only the figures' reach, so no figure may
// draw beyond it, at any device pixel ratio.
TEST(FigureRuns, EveryFigureStaysWithinItsReachAtEveryRatio) {
  for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    const LayerSize reach = layerSizeFor(1 << 20, 1 << 20, ratio);
    for (const FigureId id : {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}) {
      SCOPED_TRACE(std::string(figureName(id)) + " at " + std::to_string(ratio));
      RasterSurface s(reach.width + 40, reach.height + 40, ratio);
      makeFigure(id).run(s);
      std::int64_t inside = 0;
      for (std::int32_t y = 0; y < reach.height; ++y) {
        for (std::int32_t x = 0; x < reach.width; ++x) {
          inside += s.colourAt(x, y) ? 1 : 0;
        }
      }
      EXPECT_GT(inside, 1000);
      EXPECT_EQ(inside, s.drawnPixelCount());
    }
  }
  // The sketch's frame comes close: the reach is not larger than it needs.
  const LayerSize atOne = layerSizeFor(1 << 20, 1 << 20, 1.0);
  EXPECT_EQ(atOne.width, 800);
  EXPECT_EQ(atOne.height, 550);
}

TEST(FigureRuns, FinishedFiguresShowTheirLastPassColours) {
  RasterSurface s(820, 560);
  Sketch().run(s);
  EXPECT_EQ(s.colourAt(2, 300), QBColor(14));    // frame
  EXPECT_EQ(s.colourAt(166, 238), QBColor(10));  // wave start (2500, 3577.76)
  EXPECT_EQ(s.colourAt(373, 263), QBColor(13));  // large arch top (5600, 3950)
  EXPECT_EQ(s.colourAt(306, 274), QBColor(10));  // small arch top (4600, 4120)
  RasterSurface sun(820, 560);
  RadiatingSunlight().run(sun);
  EXPECT_EQ(sun.colourAt(533, 66), QBColor(12));  // core
  EXPECT_EQ(sun.colourAt(533, 49), QBColor(14));  // ring top (8000, 740)
  EXPECT_EQ(sun.colourAt(599, 66), QBColor(15));  // right ray's tip
  EXPECT_FALSE(sun.colourAt(533 + 25, 66));       // the gap between ring and rays
}

TEST(FigureRuns, ASunDrawnWhileTheAreaIsSmallLeavesNothingWhenEnlarged) {
  RasterSurface s(312, 213);
  RadiatingSunlight().run(s);
  EXPECT_EQ(s.drawnPixelCount(), 0);
  s.resize(800, 600);
  EXPECT_EQ(s.drawnPixelCount(), 0);
}

}  // namespace
}  // namespace handdraw
