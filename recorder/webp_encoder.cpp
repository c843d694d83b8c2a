#include "recorder/webp_encoder.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace handdraw {

namespace {

// libwebp counts in milliseconds.
int milliseconds(std::int64_t ticks) {
  constexpr std::int64_t kPerMs = AnimationEncoder::kTicksPerSecond / 1000;
  return static_cast<int>((ticks + kPerMs / 2) / kPerMs);
}

}  // namespace

WebPEncoder::WebPEncoder(const Words& words) : words_(words) {}

WebPEncoder::~WebPEncoder() {
  if (encoder_ != nullptr) {
    WebPAnimEncoderDelete(encoder_);
  }
}

std::string WebPEncoder::begin(std::int32_t width, std::int32_t height, bool once) {
  WebPAnimEncoderOptions options;
  if (WebPAnimEncoderOptionsInit(&options) == 0) {
    return words_("WebP 库和它的头文件不符");
  }
  options.anim_params.loop_count = once ? 1 : 0;
  width_ = width;
  height_ = height;
  encoder_ = WebPAnimEncoderNew(width, height, &options);
  return encoder_ != nullptr ? std::string() : words_("内存不足");
}

std::string WebPEncoder::add(const Frame& frame) {
  const std::string failed = words_("第 %1 帧无法编码", {std::to_string(frames_)});
  WebPPicture picture;
  if (WebPPictureInit(&picture) == 0) {
    return failed;
  }
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  if (WebPPictureAlloc(&picture) == 0) {
    return words_("内存不足");
  }
  for (std::int32_t y = 0; y < height_; ++y) {
    const std::int64_t row = static_cast<std::int64_t>(y) * width_;
    std::uint32_t* to = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
    for (std::int32_t x = 0; x < width_; ++x) {
      to[x] = shown(frame, row + x);
    }
  }
  WebPConfig config;
  bool added = WebPConfigInit(&config) != 0;
  if (added) {
    config.lossless = 1;
    config.exact = 1;
    config.method = 1;    // fast: the frames differ only where the pen drew
    config.quality = 25;  // the effort of the lossless coder
    added = WebPAnimEncoderAdd(encoder_, &picture, milliseconds(frame.start), &config) != 0;
  }
  WebPPictureFree(&picture);
  ++frames_;
  return added ? std::string() : failed;
}

std::string WebPEncoder::finish(std::int64_t end, std::string& bytes) {
  WebPData data;
  WebPDataInit(&data);
  if (WebPAnimEncoderAdd(encoder_, nullptr, milliseconds(end), nullptr) == 0 ||
      WebPAnimEncoderAssemble(encoder_, &data) == 0) {
    return words_("动画无法组装：%1", {WebPAnimEncoderGetError(encoder_)});
  }
  bytes.assign(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  return {};
}

}  // namespace handdraw
