#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/pen_pace.hpp"
#include "core/words.hpp"
#include "figures/figures.hpp"
#include "recorder/animation_encoder.hpp"

namespace handdraw {

// Records figures being drawn, one after another, over a still picture (the
// window's ground, photograph and labels): one frame every 1/30 s of the
// pen at its pace, from the moment the first one's button is pressed (or a
// later moment) until the last is finished, and the finished picture held
// a while before the animation starts again. The frames go to an encoder,
// which makes the file (WebPEncoder, GifEncoder, Mp4Encoder).
//
// The same code in both faces: the desktop links it with Debian's
// libraries, the page's recorder modules compile it with those libraries'
// source of the same versions, so that a recording is the same file.
class AnimationRecorder {
 public:
  static constexpr int kFramesPerSecond = 30;

  // The still picture: width x height pixels of 0xAARRGGBB, opaque, at a
  // device pixel ratio; it covers the figures' reach at that ratio. The
  // ratio is the animation's size: 1 the described window's, 2 twice as
  // wide and high, drawn sharp at that size.
  struct Ground {
    const std::uint32_t* pixels;
    std::int32_t width;
    std::int32_t height;
    double ratio;
  };

  // What to record and how; the same choices in both faces.
  struct Choices {
    std::vector<FigureId> figures;
    // The pen's pace, in operations a second.
    std::int64_t opsPerSecond = PenPace::kOpsPerSecond;
    // How long the finished picture shows, in milliseconds, before the
    // animation starts again (or, played once, stays).
    std::int64_t holdMs = kDefaultHoldMs;
    // Played once, not for ever.
    bool once = false;
    // The moment the animation starts at, in operations of the figures
    // (0 their start): the first frame of the pen's that shows it.
    std::int64_t from = 0;
  };
  static constexpr std::int64_t kDefaultHoldMs = 2000;
  static constexpr std::int64_t kMaxHoldMs = 60'000;
  static constexpr int kMaxScale = 3;

  // How far the recording has come, from 0 to 1, told now and then; false
  // stops it (it then says it was cancelled).
  using Progress = std::function<bool(double)>;

  // The animation's file into `bytes`; what went wrong, or nothing.
  static std::string record(const Choices& choices, const Ground& ground, AnimationEncoder& encoder,
                            std::string& bytes, const Words& words = Words(),
                            const Progress& progress = {});

  // The operations the figures make, one after another.
  static std::int64_t operationsOf(const std::vector<FigureId>& figures);
};

}  // namespace handdraw
