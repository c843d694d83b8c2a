// The animation encoders on tiny frames, decoded back by the format's own
// reader: every frame shown as it was handed over, frames that changed
// nothing folded into the one before.

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/animation_encoder.hpp"
#include "recorder/webp_encoder.hpp"

namespace handdraw {
namespace {

constexpr std::int32_t kWidth = 8;
constexpr std::int32_t kHeight = 6;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// A frame as the recorder hands it: the drawing (0 where untouched), and
// the area that may have changed since the frame before.
struct Step {
  const char* what;
  std::vector<std::uint32_t> drawn;
  AnimationEncoder::Area changed;
};

// What a viewer sees of a frame, as RGBA bytes (the decoder's order).
std::vector<std::uint8_t> rgbaOf(const std::vector<std::uint32_t>& ground,
                                 const std::vector<std::uint32_t>& drawn) {
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint32_t argb = drawn[i] != 0 ? drawn[i] : ground[i];
    rgba.insert(rgba.end(),
                {static_cast<std::uint8_t>(argb >> 16U), static_cast<std::uint8_t>(argb >> 8U),
                 static_cast<std::uint8_t>(argb), 0xFF});
  }
  return rgba;
}

std::vector<std::uint32_t> withPixel(std::vector<std::uint32_t> drawn, std::int32_t x,
                                     std::int32_t y, std::uint32_t argb) {
  drawn[static_cast<std::size_t>(y * kWidth + x)] = argb;
  return drawn;
}

TEST(WebPFrames, DecodeToEveryFrameShownWithTheTimesOfTheFramesThatChanged) {
  // A ground of many colours, so that no two neighbours are alike.
  std::vector<std::uint32_t> ground(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) {
    ground[i] = 0xFF000000U | static_cast<std::uint32_t>(i * 0x0B1D2F);
  }
  const std::vector<std::uint32_t> none(kPixels, 0);
  const std::vector<std::uint32_t> dot = withPixel(none, 3, 3, 0xFFFF0000U);
  const std::vector<std::uint32_t> full(kPixels, 0xFF00FF00U);
  const AnimationEncoder::Area all{0, 0, kWidth, kHeight};
  const std::vector<Step> steps = {
      {"the first frame, nothing drawn", none, all},
      {"nothing changed", none, {}},
      {"one pixel at odd offsets", dot, {3, 3, 1, 1}},
      {"the same pixel said to have changed", dot, {3, 3, 1, 1}},
      {"every pixel", full, all},
      {"the ground again but one pixel", withPixel(none, 7, 5, 0xFF0000FFU), all},
  };
  WebPEncoder encoder{Words()};
  ASSERT_EQ(encoder.begin(kWidth, kHeight, false), "");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].what);
    ASSERT_EQ(encoder.add({.ground = ground.data(),
                           .drawn = steps[i].drawn.data(),
                           .start = static_cast<std::int64_t>(i) * 1000,
                           .changed = steps[i].changed}),
              "");
  }
  std::string bytes;
  ASSERT_EQ(encoder.finish(8000, bytes), "");

  // Shown: the frames that changed something, each until the next one's
  // start (in milliseconds, from ticks of 1/30 000 s), the last until the end.
  struct Shown {
    std::size_t step;
    int endMs;
  };
  const std::vector<Shown> expected = {{0, 67}, {2, 133}, {4, 167}, {5, 267}};
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  WebPAnimInfo info;
  ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(info.canvas_width, static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(info.canvas_height, static_cast<std::uint32_t>(kHeight));
  EXPECT_EQ(info.loop_count, 0U);
  EXPECT_EQ(info.frame_count, expected.size());
  for (const Shown& shown : expected) {
    SCOPED_TRACE(steps[shown.step].what);
    std::uint8_t* rgba = nullptr;
    int endMs = 0;
    ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &rgba, &endMs));
    EXPECT_EQ(endMs, shown.endMs);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + kPixels * 4),
              rgbaOf(ground, steps[shown.step].drawn));
  }
  EXPECT_FALSE(WebPAnimDecoderHasMoreFrames(decoder));
  WebPAnimDecoderDelete(decoder);
}

}  // namespace
}  // namespace handdraw
