// The program in a web page. The commands, their order rules, the pen's pace,
// the figures and the raster are the desktop program's own; this file only
// hands them the page's clicks and display frames, and hands back what the
// page shows: the window description, the changed part of the drawing layer
// as canvas pixels, and how the program ended.
//
// The page (main.js) calls these functions once per display frame:
//
//   hd_frame()        draws what the pace allows by now; returns the state
//   hd_take_dirty()   the changed rectangle {x, y, width, height}, with its
//                     pixels at hd_dirty_pixels() as RGBA bytes

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_runner.hpp"
#include "commands.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"
#include "trace_surface.hpp"
#include "window_description.hpp"

namespace handdraw::web {
namespace {

// What hd_frame() answers.
enum State : int { kIdle = 0, kBusy = 1, kEnded = 2, kEndedByError = 3 };

// The page shows everything at once: the figures' whole reach and every
// control.
struct PageSize {
  int width;
  int height;
};
constexpr PageSize pageSize() {
  int width = static_cast<int>(kReachWidthTwips);
  int height = static_cast<int>(kReachHeightTwips);
  for (const ui::Control& c : ui::kControls) {
    width = std::max(width, c.left + c.width);
    height = std::max(height, c.top + c.height);
  }
  return {ui::px(width), ui::px(height)};
}

class Program {
 public:
  explicit Program(double ratio) : raster_(0, 0, ratio), runner_(raster_) { rescale(ratio); }

  // The page shows the figures' whole reach, so the layer is that reach in
  // device pixels; at a new ratio it starts empty, as on the desktop.
  void rescale(double ratio) {
    const LayerSize size = reachAt(ratio);
    raster_.rescale(size.width, size.height, ratio);
  }

  RasterSurface& raster() { return raster_; }
  CommandRunner& runner() { return runner_; }

  // The changed part of the layer in the canvas's byte order, R G B A in
  // memory. Untouched pixels are transparent, so the photograph shows
  // through.
  const PixelRect& takeDirty() {
    dirty_ = raster_.takeDirty();
    rgba_.resize(static_cast<std::size_t>(std::max(dirty_.width, 0)) *
                 static_cast<std::size_t>(std::max(dirty_.height, 0)));
    std::uint32_t* out = rgba_.data();
    for (std::int32_t y = dirty_.y; y < dirty_.y + dirty_.height; ++y) {
      const std::uint32_t* row = raster_.bits() + static_cast<std::size_t>(y) * raster_.width();
      for (std::int32_t x = dirty_.x; x < dirty_.x + dirty_.width; ++x) {
        // 0xAARRGGBB to 0xAABBGGRR, which WebAssembly's little-endian
        // memory holds as R G B A.
        const std::uint32_t argb = row[x];
        *out++ = (argb & 0xFF00FF00U) | ((argb >> 16U) & 0xFFU) | ((argb & 0xFFU) << 16U);
      }
    }
    return dirty_;
  }
  [[nodiscard]] const std::uint32_t* dirtyPixels() const { return rgba_.data(); }

 private:
  RasterSurface raster_;
  CommandRunner runner_;
  PixelRect dirty_;
  std::vector<std::uint32_t> rgba_;
};

std::unique_ptr<Program> program;
std::string text;  // the last string handed to the page

// The last trace a test asked for.
struct Trace {
  char* text = nullptr;
  std::size_t size = 0;
};
Trace trace;

std::string hexColour(Colour c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = "#";
  for (const std::uint8_t v : {redOf(c), greenOf(c), blueOf(c)}) {
    s += kDigits[v >> 4U];
    s += kDigits[v & 15U];
  }
  return s;
}

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
    }
    out += ch;
  }
  return out + '"';
}

// The window description as JSON, in pixels of the layout.
std::string layoutJson() {
  const PageSize page = pageSize();
  std::string json = "{\"caption\":" + quoted(ui::kCaption) +
                     ",\"backColour\":" + quoted(hexColour(ui::kBackColour)) +
                     ",\"width\":" + std::to_string(page.width) +
                     ",\"height\":" + std::to_string(page.height) + ",\"controls\":[";
  bool first = true;
  for (const ui::Control& c : ui::kControls) {
    json += first ? "{" : ",{";
    first = false;
    json += "\"name\":" + quoted(c.name);
    json += ",\"kind\":" + quoted(c.kind == ui::ControlKind::Label ? "label" : "button");
    json += ",\"caption\":" + quoted(c.caption);
    json += ",\"left\":" + std::to_string(ui::px(c.left));
    json += ",\"top\":" + std::to_string(ui::px(c.top));
    json += ",\"width\":" + std::to_string(ui::px(c.width));
    json += ",\"height\":" + std::to_string(ui::px(c.height));
    json += ",\"tabIndex\":" + std::to_string(c.tabIndex);
    json += ",\"command\":" + (c.command ? std::to_string(static_cast<int>(*c.command)) : "null");
    // The figure the button draws, for the tests and tools that drive the page.
    const auto figure = c.command ? figureOf(*c.command) : std::nullopt;
    json += ",\"figure\":" + (figure ? quoted(figureName(*figure)) : "null");
    json += ",\"figureId\":" + (figure ? std::to_string(static_cast<int>(*figure)) : "null");
    json += ",\"foreColour\":" + quoted(hexColour(c.foreColour));
    json += ",\"fontPixels\":" + std::to_string(c.fontPixels);
    json += "}";
  }
  return json + "]}";
}

}  // namespace
}  // namespace handdraw::web

using handdraw::web::program;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hd_layout() {
  handdraw::web::text = handdraw::web::layoutJson();
  return handdraw::web::text.c_str();
}

// Starts the program afresh on a layer for the given device pixel ratio.
EMSCRIPTEN_KEEPALIVE void hd_start(double ratio) {
  program.reset();
  program = std::make_unique<handdraw::web::Program>(ratio);
}

// The page moved to device pixels of another size (zoom, another screen).
EMSCRIPTEN_KEEPALIVE void hd_rescale(double ratio) { program->rescale(ratio); }

EMSCRIPTEN_KEEPALIVE int hd_layer_width() { return program->raster().width(); }
EMSCRIPTEN_KEEPALIVE int hd_layer_height() { return program->raster().height(); }

// A button's Click: the number is the command's place in the window
// description's command list.
EMSCRIPTEN_KEEPALIVE void hd_press(int command) {
  if (command < static_cast<int>(handdraw::Command::Sketch) ||
      command > static_cast<int>(handdraw::Command::Exit)) {
    return;
  }
  program->runner().submit(static_cast<handdraw::Command>(command),
                           handdraw::CommandRunner::Clock::now());
}

EMSCRIPTEN_KEEPALIVE int hd_frame() {
  using handdraw::web::State;
  handdraw::CommandRunner& runner = program->runner();
  runner.advance(handdraw::CommandRunner::Clock::now());
  if (runner.ended()) {
    return runner.error() ? State::kEndedByError : State::kEnded;
  }
  return runner.busy() ? State::kBusy : State::kIdle;
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* hd_take_dirty() {
  static std::int32_t rect[4];
  const handdraw::PixelRect& dirty = program->takeDirty();
  rect[0] = dirty.x;
  rect[1] = dirty.y;
  rect[2] = dirty.width;
  rect[3] = dirty.height;
  return rect;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* hd_dirty_pixels() { return program->dirtyPixels(); }

EMSCRIPTEN_KEEPALIVE int hd_error_number() {
  const auto& error = program->runner().error();
  return error ? error->number() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* hd_error_text() {
  const auto& error = program->runner().error();
  handdraw::web::text = error ? error->text() : "";
  return handdraw::web::text.c_str();
}

// For tests and the benchmark script; nothing on the page calls these.

// Operations the figure under way has made so far; -1 when none runs.
EMSCRIPTEN_KEEPALIVE double hd_figure_operations() {
  return static_cast<double>(program->runner().figureOperations());
}

// The pen's pace in operations per second; 0 draws a figure in one go.
EMSCRIPTEN_KEEPALIVE void hd_set_pace(double opsPerSecond) {
  program->runner().setOpsPerSecond(static_cast<std::int64_t>(opsPerSecond));
}

// The next command's Nth drawing operation fails with this status.
EMSCRIPTEN_KEEPALIVE void hd_inject_fault(double failAt, int status) {
  program->runner().injectSurfaceFault(static_cast<std::int64_t>(failAt), status);
}

// Every drawing operation of a figure, as trace-figure writes them on the
// desktop: the page's own module, run in the browser, must make the same
// operations. Returns the text, hd_trace_size() bytes long.
EMSCRIPTEN_KEEPALIVE const char* hd_trace_figure(int figure) {
  handdraw::web::Trace& trace = handdraw::web::trace;
  std::free(trace.text);
  trace = {};
  std::FILE* out = open_memstream(&trace.text, &trace.size);
  if (out == nullptr) {
    return nullptr;
  }
  {
    handdraw::TraceSurface surface(out);
    handdraw::makeFigure(static_cast<handdraw::FigureId>(figure)).run(surface);
  }
  std::fclose(out);
  return trace.text;
}

EMSCRIPTEN_KEEPALIVE double hd_trace_size() {
  return static_cast<double>(handdraw::web::trace.size);
}

// Runs a figure straight through on a fresh raster as large as its reach, as
// the desktop engine benchmark does; returns the milliseconds it took.
EMSCRIPTEN_KEEPALIVE double hd_time_figure(int figure) {
  const auto id = static_cast<handdraw::FigureId>(figure);
  const handdraw::LayerSize reach = handdraw::reachAt(1.0);
  handdraw::RasterSurface raster(reach.width, reach.height);
  const auto start = std::chrono::steady_clock::now();
  handdraw::makeFigure(id).run(raster);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // extern "C"
