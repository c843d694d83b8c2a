/*
 * Turns each frame into a lossless animated WebP frame. begin makes the mux. add compares the
 * frame with shown_ inside the frame's changed rectangle, codes the smallest rectangle that
 * differs as a still WebP through code(), and keeps it in waiting_. The frame waits until the next
 * frame's start gives its duration. finish pushes the last waiting frame with the end time, then
 * sets canvas size, background and loop count and assembles the file. Calls must run begin, any
 * number of add, then finish.
 */
#include "recorder/webp_encoder.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace handdraw {

namespace {

// libwebp counts in milliseconds.
int milliseconds(std::int64_t ticks) {
  constexpr std::int64_t kPerMs = AnimationEncoder::kTicksPerSecond / 1000;
  // Adding half a millisecond's ticks before dividing rounds to the nearest millisecond, so 2.5 ms
  // worth of ticks becomes 3.
  return static_cast<int>((ticks + kPerMs / 2) / kPerMs);
}

// The white that a viewer may show outside the frames, as libwebp's
// animation encoder sets by default.
constexpr std::uint32_t kBackground = 0xFFFFFFFFU;

// Codes `pixels` (width x height, ARGB) as one lossless WebP picture; the
// whole still image file's bytes.
bool code(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height,
          std::vector<std::uint8_t>& bytes) {
  WebPConfig config;
  WebPPicture picture;
  if (WebPConfigInit(&config) == 0 || WebPPictureInit(&picture) == 0) {
    return false;
  }
  config.lossless = 1;
  // exact keeps the colour under fully transparent pixels instead of letting the coder change it.
  config.exact = 1;
  config.method = 1;    // fast: the frames are small, or the first
  config.quality = 25;  // the effort of the lossless coder
  picture.use_argb = 1;
  picture.width = width;
  picture.height = height;
  // Allocation gives picture.argb a row stride that may differ from width, which is why the copy
  // below goes row by row.
  if (WebPPictureAlloc(&picture) == 0) {
    return false;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride);
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool coded = WebPEncode(&config, &picture) != 0;
  // The picture is freed whether or not coding worked; the writer's buffer is copied out first,
  // then cleared on both paths.
  WebPPictureFree(&picture);
  if (coded) {
    bytes.assign(writer.mem, writer.mem + writer.size);
  }
  WebPMemoryWriterClear(&writer);
  return coded;
}

}  // namespace

WebPEncoder::WebPEncoder(const Words& words) : words_(words) {}

WebPEncoder::~WebPEncoder() {
  if (mux_ != nullptr) {
    WebPMuxDelete(mux_);
  }
}

std::string WebPEncoder::begin(std::int32_t width, std::int32_t height, bool once) {
  width_ = width;
  height_ = height;
  once_ = once;
  mux_ = WebPMuxNew();
  return mux_ != nullptr ? std::string() : words_("内存不足");
}

std::string WebPEncoder::add(const Frame& frame) {
  // Built before frames_ grows, so the message names this frame's 0-based number.
  const std::string failed = words_("第 %1 帧无法编码", {std::to_string(frames_)});
  ++frames_;
  // An empty shown_ marks the first frame; resizing fills it with zeros, and the whole canvas is
  // then taken as changed.
  const bool first = shown_.empty();
  if (first) {
    shown_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  }
  const auto at = [this](std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  };
  // The rectangle around what changed, looked for where the frame says it
  // may have: the whole of the first.
  const std::int32_t fromX = first ? 0 : std::clamp(frame.changed.x, 0, width_);
  const std::int32_t fromY = first ? 0 : std::clamp(frame.changed.y, 0, height_);
  const std::int32_t toX =
      first ? width_ : std::clamp(frame.changed.x + frame.changed.width, 0, width_);
  const std::int32_t toY =
      first ? height_ : std::clamp(frame.changed.y + frame.changed.height, 0, height_);
  // The bounds start past the search range, so any differing pixel narrows them; right stays -1
  // only when no pixel differed.
  std::int32_t left = width_;
  std::int32_t right = -1;
  std::int32_t top = height_;
  std::int32_t bottom = -1;
  for (std::int32_t y = fromY; y < toY; ++y) {
    for (std::int32_t x = fromX; x < toX; ++x) {
      const std::size_t i = at(x, y);
      if (first || shown(frame, static_cast<std::int64_t>(i)) != shown_[i]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0) {
    return {};  // nothing changed: the frame before lasts longer
  }
  // Rounding down widens the rectangle by at most one column or row: left 5, right 8 becomes left
  // 4, width 5. Extra pixels that match become transparent like any other.
  left &= ~1;  // WebP places frames at even offsets
  top &= ~1;
  const std::int32_t width = right - left + 1;
  const std::int32_t height = bottom - top + 1;
  std::vector<std::uint32_t> part(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t i = at(left + x, top + y);
      const std::uint32_t now = shown(frame, static_cast<std::int64_t>(i));
      // Unchanged: transparent, so the frame before shows through.
      part[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x)] = !first && now == shown_[i] ? 0U : now;
      shown_[i] = now;
    }
  }
  Coded coded{
      .bytes = {}, .x = left, .y = top, .blend = !first, .startMs = milliseconds(frame.start)};
  if (!code(part, width, height, coded.bytes)) {
    return failed;
  }
  // This frame's start is the end of the frame waiting before it: waiting at 40 ms, this at 100
  // ms, it lasts 60 ms. If that push fails, this frame is not kept.
  if (std::string problem = push(coded.startMs); !problem.empty()) {
    return problem;
  }
  waiting_.assign(1, std::move(coded));
  return {};
}

std::string WebPEncoder::push(int endMs) {
  // Nothing waits before the first frame, so its add pushes nothing.
  if (waiting_.empty()) {
    return {};
  }
  const Coded& coded = waiting_.front();
  WebPMuxFrameInfo info{};
  info.bitstream.bytes = coded.bytes.data();
  info.bitstream.size = coded.bytes.size();
  info.x_offset = coded.x;
  info.y_offset = coded.y;
  info.duration = endMs - coded.startMs;
  info.id = WEBP_CHUNK_ANMF;
  info.dispose_method = WEBP_MUX_DISPOSE_NONE;
  // Later frames blend so their transparent pixels leave the canvas beneath; the first frame
  // replaces it, and no frame is disposed.
  info.blend_method = coded.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
  // The last argument asks the mux to copy the bytes, so waiting_ can be cleared right after.
  const bool pushed = WebPMuxPushFrame(mux_, &info, 1) == WEBP_MUX_OK;
  waiting_.clear();
  return pushed ? std::string() : words_("内存不足");
}

std::string WebPEncoder::finish(std::int64_t end, std::string& bytes) {
  if (std::string problem = push(milliseconds(end)); !problem.empty()) {
    return problem;
  }
  WebPMuxAnimParams params{};
  params.bgcolor = kBackground;
  // In WebP a loop count of 0 repeats forever; 1 plays once.
  params.loop_count = once_ ? 1 : 0;
  WebPData data;
  WebPDataInit(&data);
  // The canvas size is set explicitly because later frames cover only part of it. If either setter
  // fails, assembly is skipped and the failure reported as an invalid argument.
  const WebPMuxError assembled = WebPMuxSetCanvasSize(mux_, width_, height_) == WEBP_MUX_OK &&
                                         WebPMuxSetAnimationParams(mux_, &params) == WEBP_MUX_OK
                                     ? WebPMuxAssemble(mux_, &data)
                                     : WEBP_MUX_INVALID_ARGUMENT;
  if (assembled != WEBP_MUX_OK) {
    return words_("动画无法组装：%1", {std::to_string(static_cast<int>(assembled))});
  }
  bytes.assign(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  return {};
}

}  // namespace handdraw
