#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/words.hpp"
#include "recorder/animation_encoder.hpp"

struct WebPAnimEncoder;

namespace handdraw {

// A lossless animated WebP through libwebp: every frame exactly as shown;
// the animation encoder stores only what changed from the frame before, and
// a frame that changed nothing lengthens the one before.
class WebPEncoder final : public AnimationEncoder {
 public:
  explicit WebPEncoder(const Words& words);
  ~WebPEncoder() override;

  std::string begin(std::int32_t width, std::int32_t height, bool once) override;
  std::string add(const Frame& frame) override;
  std::string finish(std::int64_t end, std::string& bytes) override;

 private:
  const Words& words_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int64_t frames_ = 0;
  WebPAnimEncoder* encoder_ = nullptr;
};

}  // namespace handdraw
