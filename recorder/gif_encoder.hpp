#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/words.hpp"
#include "recorder/animation_encoder.hpp"

struct GifFileType;

namespace handdraw {

// An animated GIF through giflib, with one palette for the whole animation:
// the pen's sixteen colours exactly, the still picture's colours chosen
// from it once (median cut) and the picture dithered to them once, and one
// entry left for "unchanged". The first frame is stored whole; each later
// one only as the rectangle around what changed, unchanged pixels in it
// transparent; a frame that changed nothing lengthens the one before.
// Integers only, so both faces write the same bytes.
class GifEncoder final : public AnimationEncoder {
 public:
  explicit GifEncoder(const Words& words);
  ~GifEncoder() override;

  std::string begin(std::int32_t width, std::int32_t height, bool once) override;
  std::string add(const Frame& frame) override;
  std::string finish(std::int64_t end, std::string& bytes) override;

  // The palette's entry that marks a pixel left as the frame before shows it.
  static constexpr std::uint8_t kUnchanged = 255;

 private:
  struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };
  // The palette, and the still picture in its entries.
  void choosePalette(const std::uint32_t* ground);
  std::uint8_t nearest(std::uint32_t rgb);
  std::uint8_t indexOfDrawn(std::uint32_t rgb);
  // The frame kept until the next one's start gives its length.
  std::string writePending(std::int64_t end);

  const Words& words_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  bool once_ = false;
  GifFileType* gif_ = nullptr;
  std::string bytes_;
  std::array<std::uint32_t, 255> palette_{};  // 0xRRGGBB
  std::vector<std::int16_t> nearestCache_;    // by 6 bits a channel
  std::vector<std::uint8_t> groundIndices_;
  std::vector<std::uint8_t> shown_;  // what the animation shows so far
  std::vector<std::uint8_t> next_;
  bool havePending_ = false;
  Rect pendingRect_;
  std::vector<std::uint8_t> pendingPixels_;
  std::int64_t pendingStart_ = 0;
};

}  // namespace handdraw
