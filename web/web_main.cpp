// The program in a web page. Everything that decides what the page shows is
// the desktop program's own Session; this file hands it the page's clicks
// and display frames, and hands back the changed part of the drawing layer
// as canvas pixels, and the program's state. (The window description comes
// with the page itself: see page_layout.cpp.)
//
// The page (main.js) calls these functions once per display frame:
//
//   hd_frame()        draws what the pace allows by now; returns the state
//                     (the page's window description names the states'
//                     numbers)
//   hd_take_dirty()   the changed rectangle {x, y, width, height}, with its
//                     pixels at hd_dirty_pixels() as RGBA bytes

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands.hpp"
#include "page.hpp"
#include "session.hpp"

namespace handdraw::web {
namespace {

// The page's size in device pixels: the layer then covers the figures'
// whole reach, by the same rule as a window that large.
struct DeviceSize {
  std::int32_t width;
  std::int32_t height;
};
DeviceSize deviceSize(double ratio) {
  const PageSize page = pageSize();
  return {static_cast<std::int32_t>(std::ceil(page.width * ratio)),
          static_cast<std::int32_t>(std::ceil(page.height * ratio))};
}

std::unique_ptr<Session> program;
std::string text;  // the last string handed to the page

// The changed part of the layer in the canvas's byte order, R G B A in
// memory. Untouched pixels are transparent, so the photograph shows through.
PixelRect dirty;
std::vector<std::uint32_t> rgba;

void takeDirty(const PixelRect& changed) {
  dirty = changed;
  const RasterSurface& layer = program->layer();
  rgba.resize(static_cast<std::size_t>(std::max(dirty.width, 0)) *
              static_cast<std::size_t>(std::max(dirty.height, 0)));
  std::uint32_t* out = rgba.data();
  for (std::int32_t y = dirty.y; y < dirty.y + dirty.height; ++y) {
    const std::uint32_t* row = layer.bits() + static_cast<std::size_t>(y) * layer.width();
    for (std::int32_t x = dirty.x; x < dirty.x + dirty.width; ++x) {
      // 0xAARRGGBB to 0xAABBGGRR, which WebAssembly's little-endian memory
      // holds as R G B A.
      const std::uint32_t argb = row[x];
      *out++ = (argb & 0xFF00FF00U) | ((argb >> 16U) & 0xFFU) | ((argb & 0xFFU) << 16U);
    }
  }
}

// What the page draws until it next takes the changes.
PixelRect pending;

// What screen readers are to be told, until the page takes it.
std::string announcement;

void keep(const Session::Change& change) {
  pending = pending.united(change.dirty);
  if (!change.announcement.empty()) {
    announcement = change.announcement;
  }
}

}  // namespace

void start(double ratio, Session::Options options) {
  program.reset();
  program = std::make_unique<Session>(std::move(options));
  const DeviceSize size = deviceSize(ratio);
  program->fitWindow(size.width, size.height, ratio);
  keep(program->takeChange());
}

Session& session() { return *program; }

}  // namespace handdraw::web

using handdraw::web::program;

extern "C" {

// Starts the program afresh on a layer for the given device pixel ratio.
EMSCRIPTEN_KEEPALIVE void hd_start(double ratio) { handdraw::web::start(ratio, {}); }

// The page moved to device pixels of another size (zoom, another screen, a
// window grown to fit the page). The browser lost no pixels: the drawings
// stay, resampled to the new pixels.
EMSCRIPTEN_KEEPALIVE void hd_rescale(double ratio) {
  const handdraw::web::DeviceSize size = handdraw::web::deviceSize(ratio);
  program->fitWindow(size.width, size.height, ratio, handdraw::Session::AtNewRatio::KeepDrawings);
  handdraw::web::keep(program->takeChange());
}

EMSCRIPTEN_KEEPALIVE int hd_layer_width() { return program->layer().width(); }
EMSCRIPTEN_KEEPALIVE int hd_layer_height() { return program->layer().height(); }

// A button's Click: the number is the command's place in the window
// description's command list.
EMSCRIPTEN_KEEPALIVE void hd_press(int command) {
  if (command < static_cast<int>(handdraw::Command::Sketch) ||
      command > static_cast<int>(handdraw::Command::Exit)) {
    return;
  }
  handdraw::web::keep(program->press(static_cast<handdraw::Command>(command)));
}

EMSCRIPTEN_KEEPALIVE int hd_frame() {
  handdraw::web::keep(program->frame());
  return static_cast<int>(program->state());
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* hd_take_dirty() {
  static std::int32_t rect[4];
  handdraw::web::takeDirty(std::exchange(handdraw::web::pending, {}));
  const handdraw::PixelRect& dirty = handdraw::web::dirty;
  rect[0] = dirty.x;
  rect[1] = dirty.y;
  rect[2] = dirty.width;
  rect[3] = dirty.height;
  return rect;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* hd_dirty_pixels() { return handdraw::web::rgba.data(); }

// The pen as the user steers it (keys and the page's menu).
EMSCRIPTEN_KEEPALIVE void hd_faster() { program->faster(); }
EMSCRIPTEN_KEEPALIVE void hd_slower() { program->slower(); }
EMSCRIPTEN_KEEPALIVE void hd_described_pace() { program->describedPace(); }
// ?pace=: the pen's pace at start, in operations a second, where it is one a
// user may start at; answers whether it was.
EMSCRIPTEN_KEEPALIVE int hd_start_pace(double opsPerSecond) {
  const auto pace = static_cast<std::int64_t>(opsPerSecond);
  if (static_cast<double>(pace) != opsPerSecond || !handdraw::Session::isStartingPace(pace)) {
    return 0;
  }
  program->setOpsPerSecond(pace);
  return 1;
}

// The name a saved picture is offered under, for the local time given.
EMSCRIPTEN_KEEPALIVE const char* hd_picture_name(int year, int month, int day, int hour, int minute,
                                                 int second) {
  handdraw::web::text = handdraw::Session::pictureName(year, month, day, hour, minute, second);
  return handdraw::web::text.c_str();
}
EMSCRIPTEN_KEEPALIVE void hd_finish() { handdraw::web::keep(program->finishFigure()); }
EMSCRIPTEN_KEEPALIVE void hd_drop_waiting() { program->dropWaiting(); }
EMSCRIPTEN_KEEPALIVE void hd_set_paused(int paused) { program->setPaused(paused != 0); }
EMSCRIPTEN_KEEPALIVE int hd_paused() { return program->paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void hd_step() { handdraw::web::keep(program->step()); }

// What screen readers are told: what the drawing layer shows; what a change
// of state, a pause and the pen's pace are announced as.
EMSCRIPTEN_KEEPALIVE const char* hd_description() {
  handdraw::web::text = program->description();
  return handdraw::web::text.c_str();
}
// The announcement of the last change of state, taken once.
EMSCRIPTEN_KEEPALIVE const char* hd_take_announcement() {
  handdraw::web::text = std::exchange(handdraw::web::announcement, {});
  return handdraw::web::text.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* hd_pause_announcement() {
  handdraw::web::text = program->pauseAnnouncement();
  return handdraw::web::text.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* hd_pace_announcement() {
  handdraw::web::text = program->paceAnnouncement();
  return handdraw::web::text.c_str();
}

// The program's name, as its error report is titled.
EMSCRIPTEN_KEEPALIVE const char* hd_program_name() {
  handdraw::web::text = handdraw::Session::programName();
  return handdraw::web::text.c_str();
}

// The report of the run-time error that ended the program.
EMSCRIPTEN_KEEPALIVE const char* hd_error_message() {
  handdraw::web::text = program->errorMessage();
  return handdraw::web::text.c_str();
}

}  // extern "C"
