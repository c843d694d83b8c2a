#pragma once

#include <cstdint>
#include <string>

namespace handdraw {

// What one animation file format does with the recorder's frames. The
// recorder hands it each frame in the order shown; it keeps what it needs
// and gives the file's bytes at the end. Every method returns what went
// wrong in the program's words, or nothing; after a problem the encoder is
// not used again.
//
// Times are in ticks of 1/30 000 s, so that a frame of a 30-a-second
// animation is a whole 1 000 ticks and every format rounds from the same
// number.
class AnimationEncoder {
 public:
  static constexpr std::int64_t kTicksPerSecond = 30'000;

  // A frame: the still picture with the drawings over it. `ground` is
  // opaque 0xAARRGGBB; `drawn` the same size, kUntouched (0) where nothing
  // is drawn. A format that keeps the drawing's colours apart from the
  // photograph's (GIF) reads the two apart; the others compose them.
  // A rectangle of the picture, in pixels.
  struct Area {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };
  struct Frame {
    const std::uint32_t* ground;
    const std::uint32_t* drawn;
    std::int64_t start;  // ticks since the animation's first frame
    // Where this frame may differ from the one before: the whole picture
    // for the first frame. Nothing outside it changed, so an encoder need
    // look nowhere else.
    Area changed;
  };

  AnimationEncoder() = default;
  // An encoder holds its library's state: neither it nor the formats' own
  // encoders are copied or moved.
  AnimationEncoder(const AnimationEncoder&) = delete;
  AnimationEncoder& operator=(const AnimationEncoder&) = delete;
  AnimationEncoder(AnimationEncoder&&) = delete;
  AnimationEncoder& operator=(AnimationEncoder&&) = delete;
  virtual ~AnimationEncoder() = default;

  // Before the first frame: every frame is width x height pixels; `once`
  // plays the animation once, else it loops for ever where the format can.
  virtual std::string begin(std::int32_t width, std::int32_t height, bool once) = 0;
  // The next frame, shown from its start until the next one's.
  virtual std::string add(const Frame& frame) = 0;
  // The last frame shows until `end`; the whole file into `bytes`.
  virtual std::string finish(std::int64_t end, std::string& bytes) = 0;

  // The frame's pixel at `i`, as it is shown: the drawing where there is
  // one, else the still picture.
  static std::uint32_t shown(const Frame& frame, std::int64_t i) {
    const std::uint32_t drawn = frame.drawn[i];
    return drawn != 0 ? drawn : frame.ground[i];
  }
};

}  // namespace handdraw
