// The program in a web page: the bridge between the page (main.js) and the
// core's Session, which decides everything the page shows. The page hands
// it clicks, extra commands and display frames; every call that may change
// something answers with one record, read once by the page (see Answer). The
// window description comes with the page itself (handdraw-layout json).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/animation_format.hpp"
#include "core/animation_part.hpp"
#include "core/commands.hpp"
#include "core/player_view.hpp"
#include "core/program_name.hpp"
#include "core/session.hpp"
#include "core/window_description.hpp"
#include "web/module/page.hpp"

namespace handdraw::web {
namespace {

// The page's size in device pixels: the layer then covers the figures'
// whole reach, by the same rule as a window that large.
struct DeviceSize {
  std::int32_t width;
  std::int32_t height;
};
DeviceSize deviceSize(double ratio) {
  const ui::WindowSize page = ui::wholeWindowSize();
  return {static_cast<std::int32_t>(std::ceil(page.width * ratio)),
          static_cast<std::int32_t>(std::ceil(page.height * ratio))};
}

std::unique_ptr<Session> program;
std::string text;  // the last string handed to the page on its own

// What a call changed, as the page reads it: 32-bit words in the module's
// memory, in this order. The texts are UTF-8, ended by a zero byte.
struct Answer {
  std::int32_t state;  // Session::State
  // When the program wants its next frame, in milliseconds: 0 for the next
  // display frame (the pen draws), more while it waits (the loop's next
  // figure), -1 for none until the viewer acts.
  std::int32_t nextFrameMs;
  std::int32_t stateChanged;  // 1: the state is new since the last answer
  // The changed part of the layer, in device pixels, and its pixels in the
  // canvas's byte order, R G B A; untouched pixels are transparent, so the
  // photograph shows through.
  std::int32_t x, y, width, height;
  const std::uint32_t* pixels;
  // What screen readers are told of what happened, and what the picture
  // shows where that may have changed; empty where there is nothing new.
  const char* announcement;
  const char* description;
  // 1 where a click or key just ended a run of the loop and is used up by
  // it.
  std::int32_t inputUsed;
  // The player: 1 where the pen is paused, 2 added where a command waits
  // for it (the page then shows the player's controls), 4 added where the
  // loop is on, 8 where it shows its runs (the page then keeps the screen
  // awake).
  std::int32_t player;
};
// Where the page reads each field (program.js's apply): twelve 32-bit
// words, the texts' and pixels' addresses among them (WebAssembly's are 32
// bits).
static_assert(sizeof(void*) == 4);
static_assert(offsetof(Answer, x) == 12 && offsetof(Answer, pixels) == 28);
static_assert(offsetof(Answer, announcement) == 32 && offsetof(Answer, description) == 36);
static_assert(offsetof(Answer, nextFrameMs) == 4 && offsetof(Answer, inputUsed) == 40);
static_assert(offsetof(Answer, player) == 44);
Answer answer;
std::vector<std::uint32_t> rgba;
std::string announcement;
std::string description;

// A layer's pixel, 0xAARRGGBB, as 0xAABBGGRR, which WebAssembly's
// little-endian memory holds as R G B A: the canvas's order.
std::uint32_t canvasOrder(std::uint32_t argb) {
  return (argb & 0xFF00FF00U) | ((argb >> 16U) & 0xFFU) | ((argb & 0xFFU) << 16U);
}

const Answer* answerWith(Session::Change change, bool inputUsed = false) {
  const RasterSurface& layer = program->layer();
  const PixelRect dirty = change.dirty;
  rgba.resize(static_cast<std::size_t>(std::max(dirty.width, 0)) *
              static_cast<std::size_t>(std::max(dirty.height, 0)));
  std::uint32_t* out = rgba.data();
  for (std::int32_t y = dirty.y; y < dirty.y + dirty.height; ++y) {
    const std::uint32_t* row = layer.bits() + static_cast<std::size_t>(y) * layer.width();
    for (std::int32_t x = dirty.x; x < dirty.x + dirty.width; ++x) {
      *out++ = canvasOrder(row[x]);
    }
  }
  const bool news = change.state.has_value() || !change.announcement.empty();
  announcement = std::move(change.announcement);
  description = news ? handdraw::describePicture(*program) : std::string();
  answer = {.state = static_cast<std::int32_t>(program->state()),
            .nextFrameMs = -1,
            .stateChanged = change.state ? 1 : 0,
            .x = dirty.x,
            .y = dirty.y,
            .width = dirty.width,
            .height = dirty.height,
            .pixels = rgba.data(),
            .announcement = announcement.c_str(),
            .description = description.c_str(),
            .inputUsed = inputUsed ? 1 : 0,
            .player = (program->paused() ? 1 : 0) + (program->commandWaits() ? 2 : 0) +
                      (program->looping() ? 4 : 0) + (program->loopShows() ? 8 : 0)};
  if (change.nextFrame) {
    answer.nextFrameMs = static_cast<std::int32_t>(
        std::chrono::ceil<std::chrono::milliseconds>(*change.nextFrame).count());
  }
  return &answer;
}

}  // namespace

Session::Change start(double ratio, Session::Options options) {
  program.reset();
  program = std::make_unique<Session>(std::move(options));
  const DeviceSize size = deviceSize(ratio);
  return program->fitWindow(size.width, size.height, ratio);
}

Session& session() { return *program; }

}  // namespace handdraw::web

using handdraw::web::answerWith;
using handdraw::web::program;

extern "C" {

// Starts the program afresh on a layer for the given device pixel ratio,
// speaking English (1) or Chinese (0) beyond the described window.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_start(double ratio, int english) {
  return answerWith(handdraw::web::start(
      ratio,
      {.language = english != 0 ? handdraw::Language::English : handdraw::Language::Chinese}));
}

// The page moved to device pixels of another size (zoom, another screen, a
// window grown to fit the page). The browser lost no pixels: the drawings
// stay, resampled to the new pixels.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_rescale(double ratio) {
  const handdraw::web::DeviceSize size = handdraw::web::deviceSize(ratio);
  return answerWith(program->fitWindow(size.width, size.height, ratio,
                                       handdraw::Session::AtNewRatio::KeepDrawings));
}

// The moment shown drawn again, exactly, at the layer's resolution: after
// the page grew to fit, the drawings are sharp again, not resampled.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_show_again() {
  return answerWith(program->showAgain());
}

EMSCRIPTEN_KEEPALIVE int hd_layer_width() { return program->layer().width(); }
EMSCRIPTEN_KEEPALIVE int hd_layer_height() { return program->layer().height(); }

// A button's Click: the number is the command's place in the window
// description's command list.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_press(int command) {
  if (command < static_cast<int>(handdraw::Command::Sketch) ||
      command > static_cast<int>(handdraw::Command::Exit)) {
    return answerWith(program->takeChange());  // nothing done: as things are
  }
  return answerWith(program->press(static_cast<handdraw::Command>(command)));
}

// A display frame: draws what the pace allows by now.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_frame() {
  return answerWith(program->frame());
}

// An extra command, by its place in the window description's list.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_run(int extra) {
  if (extra < 0 || extra >= static_cast<int>(handdraw::ui::kExtras.size())) {
    return answerWith(program->takeChange());  // nothing done: as things are
  }
  return answerWith(program->run(handdraw::ui::kExtras[static_cast<std::size_t>(extra)].id));
}

// The timeline bar: shows the moment given (operations since the last
// clear), and pauses the pen there.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_seek(double moment) {
  return answerWith(program->seek(static_cast<std::int64_t>(moment)));
}

// What the player's controls show and say now, as JSON (PlayerView).
EMSCRIPTEN_KEEPALIVE const char* hd_player() {
  handdraw::web::text = handdraw::PlayerView(*program).json();
  return handdraw::web::text.c_str();
}

// The layer at a moment, for the seek bar's preview: its pixels in the
// canvas's byte order (hd_layer_width x hd_layer_height), untouched pixels
// transparent. The layer itself is left as it is.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* hd_preview(double moment) {
  const auto picture = program->transport().pictureAt(static_cast<std::int64_t>(moment));
  handdraw::web::rgba.resize(static_cast<std::size_t>(picture->width()) *
                             static_cast<std::size_t>(picture->height()));
  const std::uint32_t* in = picture->bits();
  for (std::uint32_t& out : handdraw::web::rgba) {
    out = handdraw::web::canvasOrder(*in++);
  }
  return handdraw::web::rgba.data();
}

// How many figures the timeline holds.
EMSCRIPTEN_KEEPALIVE int hd_figures_shown_count() {
  return static_cast<int>(program->figuresShown().size());
}

// A click or a key of the viewer's, before the page carries it out: the
// answer says whether it ended a run of the loop and is used up.
EMSCRIPTEN_KEEPALIVE const handdraw::web::Answer* hd_viewer_acts() {
  const bool used = program->viewerActs();
  return answerWith(program->takeChange(), used);
}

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

// The name a saved picture (format -1), or an animation in a format
// (AnimationFormat's number), is offered under, for the local time given.
EMSCRIPTEN_KEEPALIVE const char* hd_picture_name(int year, int month, int day, int hour, int minute,
                                                 int second, int format) {
  handdraw::web::text = handdraw::pictureName(
      year, month, day, hour, minute, second,
      format < 0 ? "png"
                 : handdraw::animationEnding(static_cast<handdraw::AnimationFormat>(format)));
  return handdraw::web::text.c_str();
}

// An animation format (AnimationFormat's number): its ending, a space, and
// its media type.
EMSCRIPTEN_KEEPALIVE const char* hd_animation_format(int format) {
  const auto f = static_cast<handdraw::AnimationFormat>(format);
  handdraw::web::text = std::string(handdraw::animationEnding(f)) + " " +
                        std::string(handdraw::animationMediaType(f));
  return handdraw::web::text.c_str();
}

// What a part of the timeline (AnimationPart's number) records: the moment
// it starts at, how many figures, and each one's number.
EMSCRIPTEN_KEEPALIVE const double* hd_animation_part(int part) {
  static std::vector<double> answer;
  const auto figures =
      handdraw::animationPart(*program, static_cast<handdraw::AnimationPart>(part));
  answer = {static_cast<double>(figures.from), static_cast<double>(figures.figures.size())};
  for (const handdraw::FigureId id : figures.figures) {
    answer.push_back(static_cast<double>(id));
  }
  return answer.data();
}

// What the save dialog says a part records, in the page's language.
EMSCRIPTEN_KEEPALIVE const char* hd_animation_part_text(int part) {
  handdraw::web::text =
      handdraw::describeAnimationPart(*program, static_cast<handdraw::AnimationPart>(part));
  return handdraw::web::text.c_str();
}

// The pace a recording takes at the pen's pace now, in operations a second.
EMSCRIPTEN_KEEPALIVE double hd_recording_pace() {
  return static_cast<double>(handdraw::recordingPace(program->opsPerSecond()));
}

// The report of the run-time error that ended the program.
EMSCRIPTEN_KEEPALIVE const char* hd_error_message() {
  handdraw::web::text = program->errorMessage();
  return handdraw::web::text.c_str();
}

}  // extern "C"
