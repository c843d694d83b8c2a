#include "recorder/animation_recorder.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "core/session.hpp"

namespace handdraw {

namespace {

struct EncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
using Encoder = std::unique_ptr<WebPAnimEncoder, EncoderDeleter>;

// One frame, losslessly: the ground with the drawings over it.
bool addFrame(WebPAnimEncoder* encoder, const AnimationRecorder::Ground& ground,
              const RasterSurface& layer, int timestampMs) {
  WebPPicture picture;
  if (WebPPictureInit(&picture) == 0) {
    return false;
  }
  picture.use_argb = 1;
  picture.width = ground.width;
  picture.height = ground.height;
  if (WebPPictureAlloc(&picture) == 0) {
    return false;
  }
  // The layer covers the ground exactly (see record).
  for (std::int32_t y = 0; y < ground.height; ++y) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * ground.width;
    const std::uint32_t* from = ground.pixels + row;
    const std::uint32_t* drawn = layer.bits() + row;
    std::uint32_t* to = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
    for (std::int32_t x = 0; x < ground.width; ++x) {
      to[x] = drawn[x] != RasterSurface::kUntouched ? drawn[x] : from[x];
    }
  }
  WebPConfig config;
  bool added = WebPConfigInit(&config) != 0;
  if (added) {
    config.lossless = 1;
    config.exact = 1;
    config.method = 1;    // fast: the frames differ only where the pen drew
    config.quality = 25;  // the effort of the lossless coder
    added = WebPAnimEncoderAdd(encoder, &picture, timestampMs, &config) != 0;
  }
  WebPPictureFree(&picture);
  return added;
}

int timestampOf(std::int64_t frame) {
  return static_cast<int>((frame * 1000 + AnimationRecorder::kFramesPerSecond / 2) /
                          AnimationRecorder::kFramesPerSecond);
}

}  // namespace

std::string AnimationRecorder::record(const std::vector<FigureId>& figures, const Ground& ground,
                                      std::int64_t opsPerSecond, std::string& webp,
                                      const Words& words) {
  using namespace std::chrono;
  Session::Clock::time_point now{};
  Session session({.opsPerSecond = opsPerSecond,
                   .clock = [&now] { return now; },
                   .language = words.language()});
  session.fitWindow(ground.width, ground.height, ground.ratio);
  if (session.layer().width() != ground.width || session.layer().height() != ground.height) {
    return words("画面的大小不对：%1 x %2",
                 {std::to_string(ground.width), std::to_string(ground.height)});
  }

  WebPAnimEncoderOptions animation;
  if (WebPAnimEncoderOptionsInit(&animation) == 0) {
    return words("WebP 库和它的头文件不符");
  }
  animation.anim_params.loop_count = 0;
  const Encoder encoder(WebPAnimEncoderNew(ground.width, ground.height, &animation));
  if (!encoder) {
    return words("内存不足");
  }
  for (const FigureId id : figures) {
    session.press(commandDrawing(id));
  }
  std::int64_t frame = 0;
  if (!addFrame(encoder.get(), ground, session.layer(), timestampOf(frame))) {
    return words("第 %1 帧无法编码", {"0"});
  }
  while (session.drawing()) {
    ++frame;
    now = Session::Clock::time_point{} + nanoseconds(frame * 1'000'000'000 / kFramesPerSecond);
    session.frame();
    if (!addFrame(encoder.get(), ground, session.layer(), timestampOf(frame))) {
      return words("第 %1 帧无法编码", {std::to_string(frame)});
    }
  }
  // The last frame stays as long as the others.
  WebPData data;
  WebPDataInit(&data);
  if (WebPAnimEncoderAdd(encoder.get(), nullptr, timestampOf(frame + 1), nullptr) == 0 ||
      WebPAnimEncoderAssemble(encoder.get(), &data) == 0) {
    return words("动画无法组装：%1", {WebPAnimEncoderGetError(encoder.get())});
  }
  webp.assign(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  return {};
}

}  // namespace handdraw
