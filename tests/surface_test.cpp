#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "surface/colour.hpp"
#include "surface/pixel_rules.hpp"
#include "surface/raster_surface.hpp"
#include "surface/runtime_error.hpp"

namespace handdraw {
namespace {

constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kYellow = rgb(255, 255, 0);

TEST(Palette, MapsTheSixteenIndicesAndRejectsTheRest) {
  const Colour expected[16] = {
      rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
      rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
      rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
      rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
  };
  for (std::int16_t i = 0; i < 16; ++i) {
    EXPECT_EQ(QBColor(i), expected[i]) << i;
  }
  EXPECT_EQ(QBColor(12), 0x000000FFU);  // red in the lowest byte
  for (const std::int16_t bad : {std::int16_t{-1}, std::int16_t{16}, std::int16_t{32767}}) {
    try {
      QBColor(bad);
      ADD_FAILURE() << bad << " accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), RuntimeError::kInvalidArgument);
    }
  }
}

TEST(PixelRules, MarkStartTable) {
  struct Case {
    float twips;
    std::int32_t width;
    std::optional<std::int32_t> start;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.0F, 1, 0},        // the top-left pixel
      {14.99F, 1, 0},      // still inside pixel 0
      {15.0F, 1, 1},       // the next pixel starts here
      {-0.001F, 1, -1},    // just above/left of the area
      {1.26e-8F, 1, 0},    // the tip of the upward ray stays on the top edge
      {40.0F, 2, 2},       // 2.67 px: the nearest corner is 3, so pixels 2 and 3
      {8220.0F, 2, 547},   // 548 px exactly: pixels 547 and 548
      {22.0F, 3, 0},       // 1.47 px lies in pixel 1, centred: 0..2
      {8000.0F, 33, 517},  // 533.3 px: pixel 533 is the centre of 517..549
      {1000.0F, 33, 50},   // 66.7 px: pixel 66 centred: 50..82
      {std::nanf(""), 1, std::nullopt},
      {inf, 3, std::nullopt},
      {-inf, 3, std::nullopt},
      {3e38F, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(markStart(c.twips, c.width), c.start) << c.twips << " at width " << c.width;
  }
}

// The largest k whose pixel boundary (k - 0.5 + w / 2) * 15 / r lies at or
// before the point: the definition of the mark start, searched for with exact
// comparisons (at the ratios tested every boundary is a multiple of 7.5 / r,
// exact in double).
std::int32_t exactMarkStart(float twips, std::int32_t width, double ratio) {
  const double offset = 0.5 - width / 2.0;
  const double pixel = 15.0 / ratio;
  auto k = static_cast<std::int32_t>(std::floor(static_cast<double>(twips) / pixel + offset));
  while ((k + 1 - offset) * pixel <= twips) {
    ++k;
  }
  while ((k - offset) * pixel > twips) {
    --k;
  }
  return k;
}

TEST(PixelRules, PixelEdgesAndCentresAreExactAtEveryPenWidthAndRatio) {
  for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    // Every pixel edge and centre over a wide area, the floats either side
    // of each, and the tiny values around 0, where a rounded quotient is
    // most likely to land in the neighbouring pixel.
    std::vector<float> points;
    for (int m = -40; m <= 2 * 16000; ++m) {
      const auto edge = static_cast<float>(7.5 / ratio * m);
      points.push_back(edge);
      points.push_back(std::nextafter(edge, -1e30F));
      points.push_back(std::nextafter(edge, 1e30F));
    }
    for (const float tiny : {1e-30F, 1e-8F, 1.26e-8F, 3e-6F}) {
      points.push_back(tiny);
      points.push_back(-tiny);
    }
    std::int32_t mismatches = 0;
    for (const std::int32_t width : {1, 2, 3, 4, 33}) {
      for (const float p : points) {
        const auto start = markStart(p, width, ratio);
        if (!start || *start != exactMarkStart(p, width, ratio)) {
          ADD_FAILURE() << p << " at width " << width << ": " << (start ? *start : -99999)
                        << " instead of " << exactMarkStart(p, width, ratio);
          if (++mismatches > 10) {
            return;
          }
        }
      }
    }
  }
}

TEST(PixelRules, PenWidthsScaleToWholeDevicePixels) {
  struct Case {
    double ratio;
    std::int32_t width;
    std::int32_t device;
  };
  const Case cases[] = {
      {1.0, 1, 1},  {1.0, 2, 2},   {1.0, 3, 3},  {1.0, 33, 33},  // unchanged at 1
      {1.25, 1, 1}, {1.25, 2, 3},  {1.25, 3, 4}, {1.25, 33, 41}, {1.5, 1, 2}, {1.5, 2, 3},
      {1.5, 3, 5},  {1.5, 33, 50}, {2.0, 1, 2},  {2.0, 2, 4},    {2.0, 3, 6}, {2.0, 33, 66},
      {3.0, 1, 3},  {3.0, 33, 99}, {0.4, 1, 1},  // never thinner than one device pixel
  };
  for (const Case& c : cases) {
    EXPECT_EQ(devicePenWidth(c.width, c.ratio), c.device) << c.width << " at " << c.ratio;
  }
}

TEST(PixelRules, DotShapesAreFilledCircularAndAsWideAsThePen) {
  struct Case {
    std::int32_t width;
    std::int32_t pixels;  // cells in the dot
  };
  // 1: one pixel. 2: a 2x2 block. 3: a 3x3 block (corner centres lie 1.41
  // from the middle, inside 1.5).
  const Case cases[] = {{1, 1}, {2, 4}, {3, 9}, {4, 12}, {33, 861}};
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    const auto rows = dotShape(c.width);
    EXPECT_EQ(static_cast<std::int32_t>(rows.size()), c.width);
    std::int32_t total = 0;
    std::int32_t widest = 0;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      const DotRow& row = rows[j];
      total += row.length;
      widest = std::max(widest, row.length);
      // Symmetric left to right and top to bottom.
      EXPECT_EQ(row.offset * 2 + row.length, c.width);
      EXPECT_EQ(row.length, rows[rows.size() - 1 - j].length);
    }
    EXPECT_EQ(widest, c.width);
    EXPECT_EQ(total, c.pixels) << "width " << c.width;
  }
}

std::set<std::pair<int, int>> drawnPixels(const RasterSurface& s) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.colourAt(x, y)) {
        out.insert({x, y});
      }
    }
  }
  return out;
}

TEST(RasterSurface, PointsAtEachPenWidth) {
  struct Case {
    std::int16_t width;
    float x, y;
    std::set<std::pair<int, int>> pixels;
  };
  const Case cases[] = {
      {1, 22.0F, 37.0F, {{1, 2}}},
      {1, 0.0F, 0.0F, {{0, 0}}},
      {2, 22.0F, 37.0F, {{0, 1}, {1, 1}, {0, 2}, {1, 2}}},  // (1.47, 2.47): nearest corner (1, 2)
      {3, 22.0F, 37.0F, {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pen width " + std::to_string(c.width));
    RasterSurface s(8, 8);
    EXPECT_EQ(s.DrawWidth(c.width), kOk);
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, c.x, c.y, kRed), kOk);
    EXPECT_EQ(drawnPixels(s), c.pixels) << "pen width " << c.width;
  }
}

TEST(RasterSurface, SunCoreIsAFilledDotThirtyThreePixelsAcross) {
  RasterSurface s(800, 422);
  ASSERT_EQ(s.DrawWidth(33), kOk);
  ASSERT_EQ(s.Circle(kFlagsColourAbsolute, 8000.0F, 1000.0F, 0.0F, kRed, 0, 0, 0), kOk);
  EXPECT_EQ(s.colourAt(533, 66), kRed);
  // 33 pixels across its middle row and column, nothing beyond.
  for (int i = 517; i <= 549; ++i) {
    EXPECT_EQ(s.colourAt(i, 66), kRed) << i;
    EXPECT_EQ(s.colourAt(533, i - 467), kRed) << i;
  }
  EXPECT_FALSE(s.colourAt(516, 66));
  EXPECT_FALSE(s.colourAt(550, 66));
  EXPECT_FALSE(s.colourAt(517, 50));  // a corner of the bounding square stays clear
  EXPECT_EQ(s.drawnPixelCount(), 861);
}

// Points 0.1 twips apart along a vertical and a horizontal line, as the rays
// plot them: at every ratio each row (column) that the line crosses is as
// wide as the pen in device pixels, with no row thinner or thicker than
// another.
TEST(RasterSurface, ALineOfPointsHasOneWidthAtEveryRatio) {
  for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    for (const std::int16_t pen : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}}) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + ", pen " + std::to_string(pen));
      const std::int32_t expected = devicePenWidth(pen, ratio);
      RasterSurface s(400, 400, ratio);
      ASSERT_EQ(s.DrawWidth(pen), kOk);
      for (int i = 0; i <= 9000; ++i) {
        const float along = 300.0F + 0.1F * static_cast<float>(i);
        ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 1003.7F, along, kRed), kOk);
        ASSERT_EQ(s.PSet(kFlagsColourAbsolute, along, 1003.7F, kYellow), kOk);
      }
      std::set<std::int32_t> rowWidths;
      std::set<std::int32_t> columnWidths;
      // Rows and columns well inside the lines, clear of where they cross.
      const auto first = static_cast<std::int32_t>(std::ceil(toDevicePixels(400, ratio)));
      const auto last = static_cast<std::int32_t>(toDevicePixels(900, ratio));
      for (std::int32_t k = first; k < last; ++k) {
        std::int32_t inRow = 0;
        std::int32_t inColumn = 0;
        for (std::int32_t m = 0; m < 400; ++m) {
          inRow += s.colourAt(m, k) == kRed ? 1 : 0;
          inColumn += s.colourAt(k, m) == kYellow ? 1 : 0;
        }
        rowWidths.insert(inRow);
        columnWidths.insert(inColumn);
      }
      EXPECT_EQ(rowWidths, std::set<std::int32_t>{expected});
      EXPECT_EQ(columnWidths, std::set<std::int32_t>{expected});
    }
  }
}

TEST(RasterSurface, TheSunCoreAndTheFrameScaleWithTheRatio) {
  struct Case {
    double ratio;
    std::int32_t core;   // pixels across
    std::int32_t frame;  // edge width
  };
  for (const Case& c : {Case{1.5, 50, 3}, Case{2.0, 66, 4}}) {
    SCOPED_TRACE("ratio " + std::to_string(c.ratio));
    RasterSurface s(1600, 1100, c.ratio);
    ASSERT_EQ(s.DrawWidth(33), kOk);
    ASSERT_EQ(s.Circle(kFlagsColourAbsolute, 8000.0F, 1000.0F, 0.0F, kRed, 0, 0, 0), kOk);
    const auto centreX = static_cast<std::int32_t>(toDevicePixels(8000, c.ratio));
    const auto centreY = static_cast<std::int32_t>(toDevicePixels(1000, c.ratio));
    std::int32_t across = 0;
    std::int32_t down = 0;
    for (std::int32_t k = 0; k < 1100; ++k) {
      across += s.colourAt(k, centreY) ? 1 : 0;
      down += s.colourAt(centreX, k) ? 1 : 0;
    }
    EXPECT_EQ(across, c.core);
    EXPECT_EQ(down, c.core);
    ASSERT_EQ(s.Cls(), kOk);
    ASSERT_EQ(s.DrawWidth(2), kOk);
    ASSERT_EQ(s.Line(kFlagsBox, 40.0F, 40.0F, 11950.0F, 8220.0F, kYellow), kOk);
    std::int32_t edge = 0;
    for (std::int32_t k = 0; k < 40; ++k) {
      edge += s.colourAt(k, 500) ? 1 : 0;  // the left edge, halfway down
    }
    EXPECT_EQ(edge, c.frame);
  }
}

TEST(RasterSurface, BoxIsFourEdgesOfThePenWidthWithTheInsideUntouched) {
  RasterSurface s(800, 560);
  ASSERT_EQ(s.DrawWidth(2), kOk);
  ASSERT_EQ(s.Line(kFlagsBox, 40.0F, 40.0F, 11950.0F, 8220.0F, kYellow), kOk);
  for (const auto& [x, y] : {std::pair{2, 2},
                             {3, 3},
                             {797, 2},
                             {2, 548},
                             {797, 548},
                             {400, 3},
                             {400, 547},
                             {2, 300},
                             {796, 300}}) {
    EXPECT_EQ(s.colourAt(x, y), kYellow) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{4, 4}, {400, 300}, {795, 546}, {1, 1}, {798, 549}}) {
    EXPECT_FALSE(s.colourAt(x, y)) << x << "," << y;
  }
  // Top and bottom edges span columns 2..797, left and right rows 2..548;
  // the four 2x2 corners belong to both.
  EXPECT_EQ(s.drawnPixelCount(), 796 * 2 * 2 + 547 * 2 * 2 - 4 * 4);
}

TEST(RasterSurface, CircleWithARadiusIsAnOutline) {
  RasterSurface s(60, 60);
  ASSERT_EQ(s.DrawWidth(1), kOk);
  ASSERT_EQ(s.Circle(kFlagsColourAbsolute, 450.0F, 450.0F, 300.0F, kRed, 0, 0, 0), kOk);
  EXPECT_EQ(s.colourAt(30 + 19, 30), kRed);
  EXPECT_EQ(s.colourAt(30, 30 - 20), kRed);
  EXPECT_FALSE(s.colourAt(30, 30));
  EXPECT_FALSE(s.colourAt(30 + 10, 30));
}

TEST(RasterSurface, DrawingOutsideTheAreaChangesNothingAndIsNoError) {
  RasterSurface s(10, 10);
  for (const std::int16_t w : {std::int16_t{1}, std::int16_t{3}, std::int16_t{33}}) {
    ASSERT_EQ(s.DrawWidth(w), kOk);
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, 8000.0F, 1000.0F, kRed), kOk);
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, -600.0F, -600.0F, kRed), kOk);
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, std::nanf(""), 5.0F, kRed), kOk);
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, 3e38F, -3e38F, kRed), kOk);
  }
  EXPECT_EQ(s.drawnPixelCount(), 0);
  EXPECT_TRUE(s.takeDirty().empty());
  // A big dot whose middle is outside still paints the part that is inside.
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, -60.0F, -60.0F, kRed), kOk);
  EXPECT_EQ(s.colourAt(0, 0), kRed);
}

TEST(RasterSurface, LaterColourReplacesEarlierOne) {
  RasterSurface s(4, 4);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 20.0F, 20.0F, kRed), kOk);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 20.0F, 20.0F, kYellow), kOk);
  EXPECT_EQ(s.colourAt(1, 1), kYellow);
}

TEST(RasterSurface, ClsRemovesEveryDrawingAndKeepsThePenWidth) {
  RasterSurface s(50, 50);
  ASSERT_EQ(s.DrawWidth(3), kOk);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 100.0F, 100.0F, kRed), kOk);
  ASSERT_EQ(s.Cls(), kOk);
  EXPECT_EQ(s.drawnPixelCount(), 0);
  EXPECT_EQ(s.penWidth(), 3);
  ASSERT_EQ(s.Cls(), kOk);  // clearing nothing is fine too
  EXPECT_EQ(s.drawnPixelCount(), 0);
}

TEST(RasterSurface, ResizeDropsWhatFallsOutsideAndNewAreaStartsEmpty) {
  RasterSurface s(20, 20);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 15.0F * 18, 15.0F * 18, kRed), kOk);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 15.0F * 2, 15.0F * 3, kYellow), kOk);
  s.resize(10, 10);
  EXPECT_EQ(s.colourAt(2, 3), kYellow);
  s.resize(30, 30);
  EXPECT_FALSE(s.colourAt(18, 18));  // lost for good when the area shrank
  EXPECT_EQ(s.colourAt(2, 3), kYellow);
  EXPECT_EQ(s.drawnPixelCount(), 1);
}

TEST(RasterSurface, RescaleStartsEmptyAtTheNewRatio) {
  RasterSurface s(20, 20);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 30.0F, 30.0F, kRed), kOk);
  s.rescale(40, 40, 2.0);
  EXPECT_EQ(s.drawnPixelCount(), 0);
  EXPECT_EQ(s.ratio(), 2.0);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 30.0F, 30.0F, kRed), kOk);
  // 30 twips is 4 device pixels at ratio 2; the pen is 2 device pixels wide.
  EXPECT_EQ(s.colourAt(3, 3), kRed);
  EXPECT_EQ(s.colourAt(4, 4), kRed);
  EXPECT_EQ(s.drawnPixelCount(), 4);
}

TEST(RasterSurface, ResampleKeepsEachMarkUnderTheNewPixelsCentres) {
  // A one-pixel mark at (2, 3) and a 2x2 one at (6..7, 6..7), at ratio 1.
  RasterSurface s(10, 10);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 30.0F, 45.0F, kRed), kOk);
  ASSERT_EQ(s.DrawWidth(2), kOk);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 105.0F, 105.0F, kYellow), kOk);
  ASSERT_EQ(s.drawnPixelCount(), 5);
  s.resample(20, 20, 2.0);
  EXPECT_EQ(s.ratio(), 2.0);
  // Each old pixel is now 2x2, in its own colour, and nothing else is drawn.
  EXPECT_EQ(s.drawnPixelCount(), 4 + 16);
  for (const auto& [x, y] : {std::pair{4, 6}, {5, 6}, {4, 7}, {5, 7}}) {
    EXPECT_EQ(s.colourAt(x, y), kRed) << x << "," << y;
  }
  EXPECT_EQ(s.colourAt(12, 12), kYellow);
  EXPECT_EQ(s.colourAt(15, 15), kYellow);
  EXPECT_FALSE(s.colourAt(16, 16));
  // Back to 1: the marks as they were.
  s.resample(10, 10, 1.0);
  EXPECT_EQ(s.drawnPixelCount(), 5);
  EXPECT_EQ(s.colourAt(2, 3), kRed);
  EXPECT_EQ(s.colourAt(7, 7), kYellow);
  // At 1.5 the one-pixel mark at (2, 3) lands on new column 3 (its centre
  // 3.5 / 1.5 = 2.33) and rows 4 and 5 (3.0 and 3.67), and nowhere else.
  s.resample(15, 15, 1.5);
  EXPECT_EQ(s.colourAt(3, 4), kRed);
  EXPECT_EQ(s.colourAt(3, 5), kRed);
  EXPECT_FALSE(s.colourAt(2, 4));
  EXPECT_FALSE(s.colourAt(4, 5));
  EXPECT_FALSE(s.colourAt(3, 6));
  // New marks are drawn at the new ratio: the pen is 2 x 1.5 = 3 pixels.
  const std::int64_t before = s.drawnPixelCount();
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 15.0F, 15.0F, kRed), kOk);
  EXPECT_EQ(s.drawnPixelCount(), before + 9);
  // Grown beyond the old layer's reach, the rows and columns below and
  // right of it are untouched.
  s.resample(40, 40, 3.0);
  for (std::int32_t i = 0; i < 40; ++i) {
    EXPECT_FALSE(s.colourAt(i, 39)) << i;
    EXPECT_FALSE(s.colourAt(39, i)) << i;
  }
}

TEST(RasterSurface, AResizeThatCannotHaveItsMemoryLeavesTheSurfaceAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reports a failed allocation instead of throwing";
#endif
  RasterSurface s(20, 20);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 30.0F, 30.0F, kRed), kOk);
  EXPECT_THROW(s.resize(1 << 30, 1 << 30), std::bad_alloc);
  EXPECT_EQ(s.width(), 20);
  EXPECT_EQ(s.height(), 20);
  EXPECT_EQ(s.colourAt(2, 2), kRed);
}

TEST(RasterSurface, UnsupportedCallFormsAndPenWidthsFail) {
  RasterSurface s(10, 10);
  EXPECT_EQ(s.DrawWidth(0), -RuntimeError::kInvalidPropertyValue);
  EXPECT_EQ(s.DrawWidth(-3), -RuntimeError::kInvalidPropertyValue);
  EXPECT_EQ(s.penWidth(), 1);
  EXPECT_LT(s.PSet(6, 1.0F, 1.0F, kRed), 0);                 // relative coordinates: not supported
  EXPECT_LT(s.Line(0x12, 1.0F, 1.0F, 5.0F, 5.0F, kRed), 0);  // a plain line
  EXPECT_LT(s.Circle(kFlagsColourAbsolute, 1.0F, 1.0F, -1.0F, kRed, 0, 0, 0), 0);
  EXPECT_EQ(s.drawnPixelCount(), 0);
  EXPECT_EQ(RuntimeError::fromStatus(s.DrawWidth(0)).number(), RuntimeError::kInvalidPropertyValue);
}

TEST(RasterSurface, DirtyRegionBoundsEveryChangeSinceItWasLastTaken) {
  RasterSurface s(100, 100);
  EXPECT_TRUE(s.takeDirty().empty());
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 150.0F, 300.0F, kRed), kOk);
  ASSERT_EQ(s.PSet(kFlagsColourAbsolute, 600.0F, 90.0F, kRed), kOk);
  EXPECT_EQ(s.takeDirty(), (PixelRect{10, 6, 31, 15}));
  EXPECT_TRUE(s.takeDirty().empty());
  s.erase(PixelRect{0, 0, 5, 5});
  EXPECT_EQ(s.takeDirty(), (PixelRect{0, 0, 5, 5}));
}

// The figures plot the same mark many times in a row, which tempts a surface
// to remember its last mark and skip repeats. Whatever changes the pixels or
// the pen in between must make a repeated mark land again.
TEST(RasterSurface, ARepeatedMarkDrawsAgainAfterAnythingChangedItsPixels) {
  constexpr float kX = 15.0F * 10 + 3;  // inside pixel (10, 12)
  constexpr float kY = 15.0F * 12 + 7;
  struct Case {
    const char* change;
    std::int16_t width;
    void (*between)(RasterSurface&);
  };
  const Case cases[] = {
      {"erase", 1,
       [](RasterSurface& s) {
         s.erase(PixelRect{8, 8, 6, 6});
       }},
      {"erase", 3,
       [](RasterSurface& s) {
         s.erase(PixelRect{11, 13, 1, 1});
       }},
      {"Cls", 2, [](RasterSurface& s) { ASSERT_EQ(s.Cls(), kOk); }},
      {"resize", 3,
       [](RasterSurface& s) {
         s.resize(5, 5);
         s.resize(30, 30);
       }},
      {"box", 1,
       [](RasterSurface& s) {
         ASSERT_EQ(s.Line(kFlagsBox, 0.0F, kY, 400.0F, 400.0F, kYellow), kOk);
       }},
      {"circle dot", 3,
       [](RasterSurface& s) {
         ASSERT_EQ(s.Circle(kFlagsColourAbsolute, kX, kY, 0.0F, kYellow, 0, 0, 0), kOk);
       }},
      {"circle outline", 1,
       [](RasterSurface& s) {
         ASSERT_EQ(s.Circle(kFlagsColourAbsolute, kX, kY + 75.0F, 75.0F, kYellow, 0, 0, 0), kOk);
       }},
      {"pen width", 1, [](RasterSurface& s) { ASSERT_EQ(s.DrawWidth(3), kOk); }},
      {"pen width back", 3,
       [](RasterSurface& s) {
         ASSERT_EQ(s.DrawWidth(1), kOk);
         ASSERT_EQ(s.PSet(kFlagsColourAbsolute, kX, kY, kYellow), kOk);
         ASSERT_EQ(s.DrawWidth(3), kOk);
       }},
      // Another point elsewhere, then the same pixel in another colour.
      {"point elsewhere, then over it", 1,
       [](RasterSurface& s) {
         ASSERT_EQ(s.PSet(kFlagsColourAbsolute, kX + 60.0F, kY, kYellow), kOk);
         ASSERT_EQ(s.PSet(kFlagsColourAbsolute, kX + 1.0F, kY, kYellow), kOk);
       }},
      {"dot elsewhere, then over it", 3,
       [](RasterSurface& s) {
         ASSERT_EQ(s.PSet(kFlagsColourAbsolute, kX + 90.0F, kY, kYellow), kOk);
         ASSERT_EQ(s.PSet(kFlagsColourAbsolute, kX + 1.0F, kY, kYellow), kOk);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.change) + " at width " + std::to_string(c.width));
    RasterSurface reference(30, 30);
    RasterSurface s(30, 30);
    EXPECT_EQ(s.DrawWidth(c.width), kOk);
    // Twice: a mark plotted twice in a row is surely remembered.
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, kX, kY, kRed), kOk);
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, kX + 0.5F, kY, kRed), kOk);
    c.between(s);
    // The same point again, a fraction of a twip away: the same mark.
    EXPECT_EQ(s.PSet(kFlagsColourAbsolute, kX + 0.25F, kY, kRed), kOk);
    // What the change left, with the mark drawn over it.
    EXPECT_EQ(reference.DrawWidth(c.width), kOk);
    c.between(reference);
    EXPECT_EQ(reference.DrawWidth(s.penWidth()), kOk);
    EXPECT_EQ(reference.PSet(kFlagsColourAbsolute, kX, kY, kRed), kOk);
    EXPECT_EQ(s.colourAt(10, 12), kRed) << c.change << " at width " << c.width;
    EXPECT_TRUE(std::equal(s.bits(), s.bits() + 30 * 30, reference.bits()))
        << c.change << " at width " << c.width;
  }
}

TEST(RuntimeErrors, StatusesBecomeErrorsWithoutOverflow) {
  EXPECT_EQ(RuntimeError::fromStatus(-6).number(), RuntimeError::kOverflow);
  EXPECT_EQ(RuntimeError::fromStatus(-7).number(), 7);
  const RuntimeError extreme = RuntimeError::fromStatus(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(extreme.number(), RuntimeError::kInvalidArgument);
  EXPECT_NE(extreme.text().find("-2147483648"), std::string::npos);
}

}  // namespace
}  // namespace handdraw
