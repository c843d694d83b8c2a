/*
 * Records an animation by running a session on a clock of its own, advanced one frame period at a
 * time, and handing each frame to an encoder. Frames before the chosen moment are drawn but not
 * handed on. From then on, each frame carries the area changed since the last one handed on. A
 * hold on the finished picture ends the file. operationsOf counts the figures' operations on a
 * surface that keeps nothing, to scale the progress reports.
 */
#include "recorder/animation_recorder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "core/session.hpp"
#include "surface/null_surface.hpp"

namespace handdraw {

namespace {

// Integer division: the ticks are exact only where kFramesPerSecond divides 30 000.
constexpr std::int64_t kTicksPerFrame =
    AnimationEncoder::kTicksPerSecond / AnimationRecorder::kFramesPerSecond;

}  // namespace

std::int64_t AnimationRecorder::operationsOf(const std::vector<FigureId>& figures) {
  NullSurface counter;
  std::int64_t total = 0;
  for (const FigureId id : figures) {
    total += makeFigure(id).run(counter);
  }
  return total;
}

std::string AnimationRecorder::record(const Choices& choices, const Ground& ground,
                                      AnimationEncoder& encoder, std::string& bytes,
                                      const Words& words, const Progress& progress) {
  using namespace std::chrono;
  // The session reads time only through this clock, so it moves only when advance sets now.
  Session::Clock::time_point now{};
  Session session({.opsPerSecond = choices.opsPerSecond,
                   .clock = [&now] { return now; },
                   .language = words.language()});
  session.fitWindow(ground.width, ground.height, ground.ratio);
  // The encoder is told these sizes and reads the layer's bits as if they match the ground's
  // pixels.
  if (session.layer().width() != ground.width || session.layer().height() != ground.height) {
    return words("画面的大小不对：%1 x %2",
                 {std::to_string(ground.width), std::to_string(ground.height)});
  }
  if (std::string problem = encoder.begin(ground.width, ground.height, choices.once);
      !problem.empty()) {
    return problem;
  }
  const std::int64_t total = progress ? operationsOf(choices.figures) : 0;
  for (const FigureId id : choices.figures) {
    session.press(commandDrawing(id));
  }
  // The pen's frames before the chosen moment are drawn, not kept. What
  // the pen changed since the frame handed on is gathered for the next.
  std::int64_t frame = 0;
  PixelRect changed;
  const auto advance = [&] {
    ++frame;
    // Each time is computed from the frame count, not added up, so no rounding accumulates: at 30
    // frames a second, frame 3 falls at 100 000 000 ns.
    now = Session::Clock::time_point{} + nanoseconds(frame * 1'000'000'000 / kFramesPerSecond);
    changed = changed.united(session.frame().dirty);
  };
  while (session.drawing() && session.transport().shown() < choices.from) {
    advance();
  }
  const std::int64_t first = frame;
  // Whatever the skipped frames changed, the first frame handed on covers the whole picture.
  changed = {0, 0, ground.width, ground.height};
  for (;;) {
    const std::int64_t start = (frame - first) * kTicksPerFrame;
    if (std::string problem =
            encoder.add({.ground = ground.pixels,
                         .drawn = session.layer().bits(),
                         .start = start,
                         .changed = {changed.x, changed.y, changed.width, changed.height}});
        !problem.empty()) {
      return problem;
    }
    changed = {};
    // A progress callback that returns false cancels the recording.
    if (progress && !progress(total > 0 ? static_cast<double>(session.transport().shown()) /
                                              static_cast<double>(total)
                                        : 0.0)) {
      return words("已取消");
    }
    // The frame in which drawing stopped has already been added, so the finished picture is in the
    // file.
    if (!session.drawing()) {
      break;
    }
    advance();
  }
  // The finished picture holds, at least as long as any other frame.
  const std::int64_t hold =
      std::max(kTicksPerFrame, choices.holdMs * AnimationEncoder::kTicksPerSecond / 1000);
  return encoder.finish((frame - first) * kTicksPerFrame + hold, bytes);
}

}  // namespace handdraw
