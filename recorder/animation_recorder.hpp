#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pen_pace.hpp"
#include "core/words.hpp"
#include "figures/figures.hpp"

namespace handdraw {

// Records figures being drawn, one after another, over a still picture (the
// window's ground, photograph and labels), as a lossless animated WebP: one
// frame every 1/30 s of the pen at its pace, from the moment the first one's
// button is pressed until the last is finished, the last frame held as long
// as the others.
//
// The same code in both faces: the desktop links it with Debian's libwebp,
// the page's recorder module compiles it with libwebp's source of the same
// version, so that a recording is the same file, byte for byte.
class AnimationRecorder {
 public:
  static constexpr int kFramesPerSecond = 30;

  // The still picture: width x height pixels of 0xAARRGGBB, opaque, at a
  // device pixel ratio; it covers the figures' reach at that ratio.
  struct Ground {
    const std::uint32_t* pixels;
    std::int32_t width;
    std::int32_t height;
    double ratio;
  };

  // The animation's bytes into `webp`; what went wrong, or nothing.
  static std::string record(const std::vector<FigureId>& figures, const Ground& ground,
                            std::int64_t opsPerSecond, std::string& webp,
                            const Words& words = Words());
};

}  // namespace handdraw
