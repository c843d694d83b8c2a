#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/words.hpp"
#include "recorder/animation_encoder.hpp"

struct WebPMux;

namespace handdraw {

// A lossless animated WebP through libwebp: every frame exactly as shown.
// The first frame is stored whole; each later one only as the rectangle
// around what changed (its offsets made even, as WebP wants), unchanged
// pixels in it transparent and blended over the frame before; a frame that
// changed nothing lengthens the one before.
//
// The rectangle is looked for here, only where the frame says it changed,
// rather than by libwebp's animation encoder, whose search walks the whole
// canvas column by column for every frame, several times over: its time
// grew far faster than the pixels (46 times at three times the size). The
// frames it stores are the same, byte for byte.
class WebPEncoder final : public AnimationEncoder {
 public:
  explicit WebPEncoder(const Words& words);
  ~WebPEncoder() override;

  std::string begin(std::int32_t width, std::int32_t height, bool once) override;
  std::string add(const Frame& frame) override;
  std::string finish(std::int64_t end, std::string& bytes) override;

 private:
  // A frame coded and waiting for the next one's start, its length.
  struct Coded {
    std::vector<std::uint8_t> bytes;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool blend = false;
    int startMs = 0;
  };
  // Hands the frame waiting to the muxer, lasting until `endMs`.
  std::string push(int endMs);

  const Words& words_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  bool once_ = false;
  std::int64_t frames_ = 0;
  std::vector<std::uint32_t> shown_;  // the picture the frames so far show
  std::vector<Coded> waiting_;        // none, or the last frame coded
  WebPMux* mux_ = nullptr;
};

}  // namespace handdraw
