// What only the web edition's tests and its benchmark call, linked into a
// test build of the module (build/web-test) that the page never loads.

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/words.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"
#include "surface/trace_surface.hpp"
#include "tests/fault_injection.hpp"
#include "web/module/page.hpp"

namespace {

// The last trace a test asked for.
struct Trace {
  char* text = nullptr;
  std::size_t size = 0;
};
Trace trace;

}  // namespace

extern "C" {

// Operations the figure under way has made so far; -1 when none runs.
EMSCRIPTEN_KEEPALIVE double hd_figure_operations() {
  return static_cast<double>(handdraw::web::session().figureOperations());
}

// The timeline's figure at an index: its number, or -1 past the end.
EMSCRIPTEN_KEEPALIVE int hd_figure_shown(int index) {
  const auto figures = handdraw::web::session().figuresShown();
  return index >= 0 && index < static_cast<int>(figures.size())
             ? static_cast<int>(figures[static_cast<std::size_t>(index)])
             : -1;
}

// The pen's pace in operations per second; 0 draws a figure in one go.
EMSCRIPTEN_KEEPALIVE void hd_set_pace(double opsPerSecond) {
  handdraw::web::session().setOpsPerSecond(static_cast<std::int64_t>(opsPerSecond));
}

// The pen's pace in operations per second.
EMSCRIPTEN_KEEPALIVE double hd_pace() {
  return static_cast<double>(handdraw::web::session().opsPerSecond());
}

// Starts the program afresh at the ratio with a layer whose Nth drawing
// operation fails with the status.
EMSCRIPTEN_KEEPALIVE void hd_start_failing(double ratio, double failAt, int status) {
  handdraw::web::start(ratio, {.wrapLayer = handdraw::testing::failingAt(
                                   static_cast<std::int64_t>(failAt), status)});
}

// Every drawing operation of a figure, as trace-figure writes them on the
// desktop: the page's module, run in the browser, must make the same
// operations. Returns the text, hd_trace_size() bytes long.
EMSCRIPTEN_KEEPALIVE const char* hd_trace_figure(int figure) {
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

EMSCRIPTEN_KEEPALIVE double hd_trace_size() { return static_cast<double>(trace.size); }

// Whether the program speaks English to a reader who prefers these
// languages, most wanted first, separated by commas.
EMSCRIPTEN_KEEPALIVE int hd_english_for(const char* languages) {
  std::vector<std::string> preferred;
  std::string_view rest = languages;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    preferred.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return handdraw::languageFor(preferred) == handdraw::Language::English ? 1 : 0;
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
