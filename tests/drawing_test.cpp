// Reading the user's own drawings: what lands where, and what bad input
// does (a clear refusal, or a drawing; never a crash, a hang, or a file
// opened).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/drawing_raster.hpp"
#include "drawing/svg_reader.hpp"

namespace handdraw {
namespace {

std::string svg(const std::string& body, const std::string& size = R"(width="100" height="80")") {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size + ">" + body + "</svg>";
}

Drawing read(const std::string& text) {
  SvgReading reading = readSvg(text);
  EXPECT_TRUE(reading.drawing.has_value()) << reading.error;
  return reading.drawing.value_or(Drawing{});
}

// The drawing's size: absolute width and height (in any unit), else the
// viewBox's, as librsvg takes it.
TEST(SvgReader, TheDrawingsSizeComesFromWidthHeightOrTheViewBox) {
  struct Case {
    const char* attributes;
    double width;
    double height;
  };
  for (const Case c :
       {Case{R"(width="100" height="80")", 100, 80}, Case{R"(width="1in" height="2.54cm")", 96, 96},
        Case{R"(width="72pt" height="25.4mm")", 96, 96}, Case{R"(viewBox="0 0 40 30")", 40, 30},
        Case{R"(width="100%" height="100%" viewBox="0,0,40,30")", 40, 30},
        Case{R"(width="80" viewBox="0 0 40 30")", 80, 60}, Case{"", 100, 100}}) {
    SCOPED_TRACE(c.attributes);
    const Drawing d = read(svg("", c.attributes));
    EXPECT_NEAR(d.width, c.width, 1e-9);
    EXPECT_NEAR(d.height, c.height, 1e-9);
  }
}

// Each shape lands where its transforms, and the viewBox, put it.
TEST(SvgReader, ShapesLandAfterEveryTransformAndTheViewBox) {
  // A rectangle moved by its group and scaled by the viewBox (x2).
  const Drawing d =
      read(svg(R"~(<g transform="translate(5 6)"><rect x="1" y="2" width="10" height="4"
      transform="scale(2)" stroke="red" stroke-width="3" fill="none"/></g>)~",
               R"(width="200" height="160" viewBox="0 0 100 80")"));
  ASSERT_EQ(d.shapes.size(), 1U);
  const DrawingShape& rect = d.shapes[0];
  ASSERT_EQ(rect.outline.size(), 1U);
  EXPECT_TRUE(rect.outline[0].closed);
  // Corners: ((1,2) * 2 + (5,6)) * 2 = (14, 20), and 20 x 8 user units on.
  const std::vector<DrawingPoint> corners = {{14, 20}, {54, 20}, {54, 36}, {14, 36}};
  ASSERT_GE(rect.outline[0].points.size(), 4U);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(rect.outline[0].points[i].x, corners[i].x, 1e-9) << i;
    EXPECT_NEAR(rect.outline[0].points[i].y, corners[i].y, 1e-9) << i;
  }
  EXPECT_NEAR(rect.strokeWidth, 12.0, 1e-6);  // 3, scaled by 2 and 2
  ASSERT_TRUE(rect.stroke.has_value());
  EXPECT_EQ(rect.stroke->rgb, 0xFF0000U);
  EXPECT_FALSE(rect.fill.has_value());
}

// Curves are flattened finely where they land: every point of a circle of
// radius 30 lies on it, and its length is 2 pi r within a part in a
// thousand.
TEST(SvgReader, CurvesAndArcsAreFlattenedOnTheirTrueLength) {
  for (const char* shape :
       {R"(<circle cx="50" cy="40" r="30"/>)",
        R"(<path d="M 20 40 A 30 30 0 0 1 80 40 A 30 30 0 0 1 20 40 Z"/>)",
        R"~(<ellipse cx="25" cy="20" rx="15" ry="15" transform="scale(2)"/>)~"}) {
    SCOPED_TRACE(shape);
    const Drawing d = read(svg(shape));
    ASSERT_EQ(d.shapes.size(), 1U);
    const Subpath& outline = d.shapes[0].outline.at(0);
    ASSERT_GE(outline.points.size(), 32U);
    double length = 0;
    for (std::size_t i = 0; i < outline.points.size(); ++i) {
      const DrawingPoint& p = outline.points[i];
      const DrawingPoint& q = outline.points[(i + 1) % outline.points.size()];
      EXPECT_NEAR(std::hypot(p.x - 50, p.y - 40), 30.0, 0.05);
      length += std::hypot(q.x - p.x, q.y - p.y);
    }
    EXPECT_NEAR(length, 2 * M_PI * 30, 2 * M_PI * 30 / 1000);
  }
}

// Painting properties come from attributes, style="" and the parents, as
// SVG inherits them; a group's opacity multiplies its children's.
TEST(SvgReader, PaintIsInheritedAndStyledAsSvgSays) {
  const Drawing d = read(svg(R"(<g fill="#0000ff" stroke="currentColor" color="lime" opacity="0.5">
      <rect width="1" height="1"/>
      <rect width="1" height="1" style="fill:none;stroke:#123456;stroke-opacity:0.5"/>
      <rect width="1" height="1" fill-opacity="0.2" fill-rule="evenodd"/>
      <rect width="1" height="1" display="none"/>
    </g>
    <rect width="1" height="1"/>)"));
  ASSERT_EQ(d.shapes.size(), 4U);
  EXPECT_EQ(d.shapes[0].fill->rgb, 0x0000FFU);
  EXPECT_DOUBLE_EQ(d.shapes[0].fill->opacity, 0.5);
  EXPECT_EQ(d.shapes[0].stroke->rgb, 0x00FF00U);  // currentColor, lime
  EXPECT_FALSE(d.shapes[1].fill.has_value());
  EXPECT_EQ(d.shapes[1].stroke->rgb, 0x123456U);
  EXPECT_DOUBLE_EQ(d.shapes[1].stroke->opacity, 0.25);
  EXPECT_DOUBLE_EQ(d.shapes[2].fill->opacity, 0.1);
  EXPECT_TRUE(d.shapes[2].evenOdd);
  // Outside the group: black, no stroke, opaque; in chapter 2.
  EXPECT_EQ(d.shapes[3].fill->rgb, 0x000000U);
  EXPECT_FALSE(d.shapes[3].stroke.has_value());
  EXPECT_DOUBLE_EQ(d.shapes[3].fill->opacity, 1.0);
  EXPECT_EQ(d.shapes[0].chapter, 0U);
  EXPECT_EQ(d.shapes[3].chapter, 1U);
  EXPECT_EQ(d.chapters.size(), 2U);
}

// Bad input: refused in a line, or drawn; never a crash or a hang.
TEST(SvgReader, BadInputIsRefusedInWordsOrDrawnNeverACrash) {
  struct Case {
    const char* what;
    std::string text;
    bool drawn;
  };
  std::string deep;
  for (int i = 0; i < 100000; ++i) {
    deep += "<g>";
  }
  std::string many;
  for (int i = 0; i < 200000; ++i) {
    many += R"(<path d="M0 0 L1 1"/>)";
  }
  const std::vector<Case> cases = {
      {"empty", "", false},
      {"spaces", "  \n ", false},
      {"not XML", "hello", false},
      {"not SVG", "<html><body/></html>", false},
      {"SVG in no namespace", "<svg><rect width='1' height='1'/></svg>", false},
      {"cut short", svg("<path d='M 0 0 L 10 10'/>").substr(0, 70), false},
      {"100 000 nested groups", svg(deep), false},
      {"a billion laughs",
       R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)" +
           svg("<title>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</title><rect width='1' height='1'/>"),
       true},
      {"NaN and huge numbers",
       svg(R"(<path d="M 1e308 -1e308 L NaN 0 L 10 10 Z" stroke="red" stroke-width="1e308"/>)"),
       true},
      {"negative radii and sizes",
       svg(R"(<circle r="-5"/><rect width="-1" height="5"/><ellipse rx="-1" ry="-1"/>)"), true},
      {"unknown elements and properties",
       svg(R"(<foo/><rect width="1" height="1" style="text-indent:0;isolation:auto" bar="1"/>)"),
       true},
      {"a drawing larger than any screen", svg("", R"(width="1e308" height="1")"), false},
      {"200 000 paths", svg(many), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto began = std::chrono::steady_clock::now();
    const SvgReading reading = readSvg(c.text);
    EXPECT_EQ(reading.drawing.has_value(), c.drawn) << reading.error;
    EXPECT_EQ(reading.error.empty(), c.drawn);
    EXPECT_EQ(reading.error.find('\n'), std::string::npos) << "one line";
    if (reading.drawing) {
      // Its finished picture can be painted too.
      const DrawingPicture picture = paintDrawing(*reading.drawing, 1.0);
      EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
  }
}

// Nothing the document names is opened: not an external entity, an image
// or a use of another file. Each names a FIFO, whose reading would wait
// for ever; the test ends, so nothing read it.
TEST(SvgReader, NothingOutsideTheTextIsEverOpened) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("handdraw-fifo-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string url = "file://" + fifo;
  for (const std::string& text :
       {R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY e SYSTEM ")" + fifo + R"(">]>)" +
            svg("<title>&e;</title>"),
        svg(R"(<image xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href=")" + url +
            R"(" width="10" height="10"/>)"),
        svg(R"(<use xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href=")" + fifo +
            R"(#a"/><use href=")" + url + R"(#a"/>)"),
        svg(R"(<style>@import url(")" + url + R"~(");</style>)~")}) {
    SCOPED_TRACE(text);
    const SvgReading reading = readSvg(text);
    EXPECT_TRUE(reading.drawing.has_value() || !reading.error.empty());
  }
  std::filesystem::remove_all(folder);
}

// librsvg's own collections of files that once crashed it: each is read
// and painted, or refused, here too.
TEST(SvgReader, LibrsvgsCrashFilesAreReadOrRefused) {
  const std::filesystem::path fixtures = "/usr/libexec/installed-tests/RSVG/fixtures";
  if (!std::filesystem::exists(fixtures)) {
    GTEST_SKIP() << "librsvg2-tests is not installed";
  }
  int files = 0;
  for (const char* set : {"crash", "render-crash", "errors"}) {
    for (const auto& entry : std::filesystem::directory_iterator(fixtures / set)) {
      if (entry.path().extension() != ".svg") {
        continue;
      }
      SCOPED_TRACE(entry.path().string());
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      const SvgReading reading = readSvg(text.str());
      if (reading.drawing) {
        const DrawingPicture picture = paintDrawing(*reading.drawing, 1.0);
        EXPECT_GT(picture.width, 0);
      } else {
        EXPECT_FALSE(reading.error.empty());
      }
      ++files;
    }
  }
  EXPECT_GE(files, 50);
}

}  // namespace
}  // namespace handdraw
