#include "app/recording.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <QImage>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form1.hpp"
#include "core/commands.hpp"
#include "core/file_writer.hpp"

namespace handdraw {

namespace {

struct EncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
using Encoder = std::unique_ptr<WebPAnimEncoder, EncoderDeleter>;

// One frame, losslessly: a picture's pixels as WebP's ARGB.
bool addFrame(WebPAnimEncoder* encoder, const QImage& image, int timestampMs) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  WebPPicture picture;
  if (WebPPictureInit(&picture) == 0) {
    return false;
  }
  picture.use_argb = 1;
  picture.width = argb.width();
  picture.height = argb.height();
  // QImage's ARGB32 is 0xAARRGGBB per pixel, as WebP's argb; rows may be
  // padded, so they are imported one stride at a time.
  if (WebPPictureAlloc(&picture) == 0) {
    return false;
  }
  for (int y = 0; y < argb.height(); ++y) {
    std::memcpy(picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride,
                argb.constScanLine(y), static_cast<std::size_t>(argb.width()) * 4);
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
  return static_cast<int>((frame * 1000 + kRecordingFramesPerSecond / 2) /
                          kRecordingFramesPerSecond);
}

}  // namespace

std::string recordFigures(const std::vector<FigureId>& figures, const std::string& file,
                          std::int64_t opsPerSecond, const Words& words) {
  using namespace std::chrono;
  Session::Clock::time_point now{};
  Session::Options options;
  options.opsPerSecond = opsPerSecond;
  // A file that cannot be written is said before the figure is drawn.
  if (std::string problem = FileWriter::problemWith(file, words); !problem.empty()) {
    return problem;
  }
  options.clock = [&now] { return now; };
  Form1 window(std::move(options));
  // Drawn off screen, in the window's own painting, whatever the platform.
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(820, 560);
  window.show();
  const QImage first = window.picture();

  WebPAnimEncoderOptions animation;
  if (WebPAnimEncoderOptionsInit(&animation) == 0) {
    return "the WebP library does not match its headers";
  }
  animation.anim_params.loop_count = 0;
  const Encoder encoder(WebPAnimEncoderNew(first.width(), first.height(), &animation));
  if (!encoder) {
    return "out of memory";
  }

  for (const FigureId id : figures) {
    window.press(commandDrawing(id));
  }
  std::int64_t frame = 0;
  if (!addFrame(encoder.get(), window.picture(), timestampOf(frame))) {
    return "the first frame could not be encoded";
  }
  while (window.session().drawing()) {
    ++frame;
    now = Session::Clock::time_point{} +
          nanoseconds(frame * 1'000'000'000 / kRecordingFramesPerSecond);
    window.frame();
    if (!addFrame(encoder.get(), window.picture(), timestampOf(frame))) {
      return "frame " + std::to_string(frame) + " could not be encoded";
    }
  }
  // The last frame stays as long as the others.
  WebPData data;
  WebPDataInit(&data);
  if (WebPAnimEncoderAdd(encoder.get(), nullptr, timestampOf(frame + 1), nullptr) == 0 ||
      WebPAnimEncoderAssemble(encoder.get(), &data) == 0) {
    return std::string("the animation could not be assembled: ") +
           WebPAnimEncoderGetError(encoder.get());
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data.bytes), data.size);
  std::string problem = FileWriter::write(file, bytes, words);
  WebPDataClear(&data);
  return problem;
}

}  // namespace handdraw
