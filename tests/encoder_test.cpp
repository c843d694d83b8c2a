// The animation encoders on tiny frames, decoded back by the format's own
// reader: every frame shown as it was handed over, frames that changed
// nothing folded into the one before.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/animation_encoder.hpp"
#include "recorder/gif_encoder.hpp"
#include "recorder/median_cut.hpp"
#include "recorder/mp4_muxer.hpp"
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
  const Words words;  // the encoder keeps a reference: it outlives it
  WebPEncoder encoder{words};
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

// ---------------------------------------------------------------- MP4

// The boxes of an MP4 file, as a reader walks them.
struct Box {
  std::string type;
  std::string_view body;
};

std::uint32_t be32(std::string_view at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(at[0])) << 24U) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(at[1])) << 16U) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(at[2])) << 8U) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(at[3]));
}

std::vector<Box> boxesIn(std::string_view data) {
  std::vector<Box> found;
  while (data.size() >= 8) {
    const std::uint32_t size = be32(data);
    if (size < 8 || size > data.size()) {
      ADD_FAILURE() << "a box of " << size << " bytes in " << data.size();
      break;
    }
    found.push_back({std::string(data.substr(4, 4)), data.substr(8, size - 8)});
    data.remove_prefix(size);
  }
  EXPECT_TRUE(data.empty()) << data.size() << " bytes after the last box";
  return found;
}

// The body of the box at a path ("moov/trak/mdia"); for a full box, after
// its version and flags.
std::string_view boxAt(std::string_view data, const std::vector<std::string>& path) {
  for (const std::string& type : path) {
    bool found = false;
    for (const Box& b : boxesIn(data)) {
      if (b.type == type) {
        data = b.body;
        found = true;
        break;
      }
    }
    if (!found) {
      ADD_FAILURE() << "no " << type;
      return {};
    }
  }
  return data;
}

// What an MP4 says of its samples: each one's bytes (from mdat, where its
// chunk offset and size put it), whether it is a key frame, how long it
// lasts.
struct Samples {
  std::vector<std::string> bytes;
  std::vector<bool> keys;
  std::vector<std::uint32_t> durations;
};

Samples samplesOf(std::string_view file) {
  const std::vector<std::string> table = {"moov", "trak", "mdia", "minf", "stbl"};
  const auto full = [&](const char* type) {
    std::vector<std::string> path = table;
    path.emplace_back(type);
    return boxAt(file, path).substr(4);
  };
  Samples samples;
  const std::string_view stsz = full("stsz");
  EXPECT_EQ(be32(stsz), 0U) << "sizes one by one";
  const std::uint32_t count = be32(stsz.substr(4));
  const std::string_view stco = full("stco");
  EXPECT_EQ(be32(stco), 1U) << "one chunk";
  const std::string_view stsc = full("stsc");
  EXPECT_EQ(be32(stsc), 1U);
  EXPECT_EQ(be32(stsc.substr(8)), count) << "every sample in the one chunk";
  std::uint32_t at = be32(stco.substr(4));
  // The chunk lies inside mdat, from its first byte on.
  std::uint32_t mdatStart = 0;
  std::uint32_t mdatEnd = 0;
  for (std::uint32_t offset = 0; offset < file.size();) {
    const std::uint32_t size = be32(file.substr(offset));
    if (file.substr(offset + 4, 4) == "mdat") {
      mdatStart = offset + 8;
      mdatEnd = offset + size;
    }
    offset += size;
  }
  EXPECT_EQ(at, mdatStart);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t size = be32(stsz.substr(8 + 4 * i));
    samples.bytes.emplace_back(file.substr(at, size));
    at += size;
  }
  EXPECT_EQ(at, mdatEnd) << "mdat holds the samples and nothing else";
  samples.keys.assign(count, false);
  const std::string_view stss = full("stss");
  for (std::uint32_t i = 0; i < be32(stss); ++i) {
    samples.keys.at(be32(stss.substr(4 + 4 * i)) - 1) = true;
  }
  const std::string_view stts = full("stts");
  for (std::uint32_t run = 0; run < be32(stts); ++run) {
    samples.durations.insert(samples.durations.end(), be32(stts.substr(4 + 8 * run)),
                             be32(stts.substr(8 + 8 * run)));
  }
  return samples;
}

// A NAL unit as an MP4 sample holds it: its length, then its bytes.
std::string lengthPrefixed(std::string_view nal) {
  const auto n = static_cast<std::uint32_t>(nal.size());
  return std::string{static_cast<char>(n >> 24U), static_cast<char>(n >> 16U),
                     static_cast<char>(n >> 8U), static_cast<char>(n)} +
         std::string(nal);
}

TEST(Mp4Samples, AnnexBAccessUnitsBecomeTheSamplesTheIndexDescribes) {
  using namespace std::string_literals;
  const std::string four = "\0\0\0\1"s;
  const std::string three = "\0\0\1"s;
  const std::string sps = "\x67\x42\xc0\x1f\xda"s;
  const std::string pps = "\x68\xce\x3c\x80"s;
  const std::string idr = "\x65\x88\x80\x40"s;
  const std::string p = "\x41\x9a\x02"s;
  const std::string p2 = "\x41\x9a\x07\x11"s;
  struct Case {
    const char* what;
    std::vector<std::string> accessUnits;  // given at 0, 1000, 2000, ... ticks
    std::vector<std::string> samples;      // as stored: length-prefixed NAL units
    std::vector<bool> keys;
    std::vector<std::uint32_t> durations;  // the last until 5000
  };
  const Case cases[] = {
      {"four- and three-byte start codes",
       {four + sps + three + pps + four + idr, three + p},
       {lengthPrefixed(idr), lengthPrefixed(p)},
       {true, false},
       {1000, 4000}},
      {"zeros after a unit, before the next start code",
       {four + sps + four + pps + four + idr + "\0\0"s + three + p, four + p2 + "\0"s},
       {lengthPrefixed(idr) + lengthPrefixed(p), lengthPrefixed(p2)},
       {true, false},
       {1000, 4000}},
      {"parameter sets alone make no sample",
       {four + sps + four + pps, four + idr, four + p},
       {lengthPrefixed(idr), lengthPrefixed(p)},
       {true, false},
       {1000, 3000}},
      {"a key frame again",
       {four + sps + four + pps + four + idr, four + p, four + idr},
       {lengthPrefixed(idr), lengthPrefixed(p), lengthPrefixed(idr)},
       {true, false, true},
       {1000, 1000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mp4Muxer muxer(16, 16, 30000);
    for (std::size_t i = 0; i < c.accessUnits.size(); ++i) {
      muxer.addSample(c.accessUnits[i], static_cast<std::uint32_t>(i * 1000));
    }
    const std::string file = muxer.file(5000);
    ASSERT_FALSE(file.empty());
    const Samples samples = samplesOf(file);
    EXPECT_EQ(samples.bytes, c.samples);
    EXPECT_EQ(samples.keys, c.keys);
    EXPECT_EQ(samples.durations, c.durations);
    // The parameter sets go into the track's configuration.
    const std::string_view avcC =
        boxAt(file, {"moov", "trak", "mdia", "minf", "stbl", "stsd"}).substr(8 + 78 + 8);
    EXPECT_NE(avcC.find(sps), std::string_view::npos);
    EXPECT_NE(avcC.find(pps), std::string_view::npos);
  }
}

// ---------------------------------------------------------------- GIF

// A GIF's frames as a viewer composes them: each image over the picture
// before (its transparent entry leaves a pixel as it was), with its delay
// in hundredths of a second and its rectangle.
struct GifFrame {
  std::vector<std::uint32_t> picture;  // 0xRRGGBB
  int delay = 0;
  AnimationEncoder::Area rect;
};

std::vector<GifFrame> gifFrames(const std::string& bytes) {
  struct Reading {
    const std::string* bytes;
    std::size_t at = 0;
  } reading{&bytes};
  const auto read = [](GifFileType* gif, GifByteType* to, int n) {
    auto* r = static_cast<Reading*>(gif->UserData);
    const auto count = std::min(static_cast<std::size_t>(n), r->bytes->size() - r->at);
    std::copy_n(r->bytes->data() + r->at, count, reinterpret_cast<char*>(to));
    r->at += count;
    return static_cast<int>(count);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, read, &error);
  std::vector<GifFrame> frames;
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
    ADD_FAILURE() << "giflib cannot read it: " << GifErrorString(gif ? gif->Error : error);
    return frames;
  }
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index != control.TransparentColor) {
          const GifColorType c = gif->SColorMap->Colors[index];
          picture[static_cast<std::size_t>((d.Top + y) * gif->SWidth + d.Left + x)] =
              (static_cast<std::uint32_t>(c.Red) << 16U) |
              (static_cast<std::uint32_t>(c.Green) << 8U) | c.Blue;
        }
      }
    }
    frames.push_back({picture, control.DelayTime, {d.Left, d.Top, d.Width, d.Height}});
  }
  DGifCloseFile(gif, &error);
  return frames;
}

bool operator==(const AnimationEncoder::Area& a, const AnimationEncoder::Area& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(GifFrames, DecodeToEveryFrameShownOverTheGroundWithTheRectangleAndDelayExpected) {
  const std::uint32_t red = 0xFFFF0000U;  // the pen's colours are kept exactly
  const std::uint32_t yellow = 0xFFFFFF00U;
  struct Ground {
    const char* what;
    std::int32_t width;
    std::int32_t height;
    bool exact;  // few enough colours to be kept exactly, else dithered
  };
  // 8 x 6 of three colours; 20 x 15 of 300, more than the palette holds.
  for (const Ground& g :
       {Ground{"three colours", 8, 6, true}, Ground{"300 colours", 20, 15, false}}) {
    SCOPED_TRACE(g.what);
    const auto pixels = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    std::vector<std::uint32_t> ground(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
      ground[i] = g.exact
                      ? std::array<std::uint32_t, 3>{0xFF203040U, 0xFF806040U, 0xFF10A0F0U}[i % 3]
                      : 0xFF000000U | static_cast<std::uint32_t>(i * 0x00D1B3U);
    }
    const std::vector<std::uint32_t> none(pixels, 0);
    std::vector<std::uint32_t> dot = none;
    dot[static_cast<std::size_t>(3 * g.width + 3)] = red;
    const std::vector<std::uint32_t> full(pixels, yellow);
    const AnimationEncoder::Area all{0, 0, g.width, g.height};
    struct Step {
      const char* what;
      std::vector<std::uint32_t> drawn;
      AnimationEncoder::Area changed;
      AnimationEncoder::Area stored;  // the rectangle the GIF stores
      int delay;                      // hundredths of a second
    };
    const std::vector<Step> steps = {
        {"the first frame, whole", none, all, all, 7},
        {"nothing changed", none, {}, {}, 0},
        {"one pixel", dot, {3, 3, 1, 1}, {3, 3, 1, 1}, 3},
        {"every pixel", full, all, all, 13},
    };
    const Words words;  // the encoder keeps a reference: it outlives it
    GifEncoder encoder{words};
    ASSERT_EQ(encoder.begin(g.width, g.height, false), "");
    std::int64_t start = 0;
    for (const Step& step : steps) {
      ASSERT_EQ(encoder.add({.ground = ground.data(),
                             .drawn = step.drawn.data(),
                             .start = start,
                             .changed = step.changed}),
                "");
      start += 1000;  // 1/30 s
    }
    std::string bytes;
    ASSERT_EQ(encoder.finish(start + 3000, bytes), "");
    const std::vector<GifFrame> frames = gifFrames(bytes);
    ASSERT_EQ(frames.size(), 3U) << "the unchanged frame folded into the one before";
    const std::vector<const Step*> shown = {&steps[0], &steps[2], &steps[3]};
    for (std::size_t f = 0; f < frames.size(); ++f) {
      SCOPED_TRACE(shown[f]->what);
      EXPECT_TRUE(frames[f].rect == shown[f]->stored);
      EXPECT_EQ(frames[f].delay, shown[f]->delay);
      for (std::size_t i = 0; i < pixels; ++i) {
        // A drawn pixel in its own colour; the ground as the first frame
        // showed it: exactly with few colours, dithered with many.
        const std::uint32_t drawn = shown[f]->drawn[i];
        const std::uint32_t want = drawn != 0
                                       ? drawn & 0xFFFFFFU
                                       : (g.exact ? ground[i] & 0xFFFFFFU : frames[0].picture[i]);
        ASSERT_EQ(frames[f].picture[i], want) << "pixel " << i;
      }
    }
  }
}

// ---------------------------------------------------------------- palette

// Four reds, worked by hand: 0x000000 x4, 0x100000 x1, 0xF00000 x3,
// 0xFF0000 x2 (ten pixels). Red is the only channel that spreads, so the
// first cut is at its pixel median: the first five pixels (0x00, 0x10)
// against the rest (0xF0, 0xFF), each box giving its commonest colour.
// The next cut takes the box whose pixels times spread is larger: 5 x 16
// against 5 x 15, so the dark pair splits, 0x100000 going last.
TEST(MedianCut, ChoosesTheColoursWorkedOutByHand) {
  const std::vector<ColourCount> reds = {
      {0x000000, 4}, {0x100000, 1}, {0xF00000, 3}, {0xFF0000, 2}};
  struct Case {
    int boxes;
    std::vector<std::uint32_t> chosen;
  };
  const Case cases[] = {
      {1, {0x000000}},
      {2, {0x000000, 0xF00000}},
      {3, {0x000000, 0xF00000, 0x100000}},
      {4, {0x000000, 0xF00000, 0x100000, 0xFF0000}},
      {9, {0x000000, 0xF00000, 0x100000, 0xFF0000}},  // no more colours than there are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes);
    EXPECT_EQ(medianCut(reds, c.boxes), c.chosen);
  }
  // A tie for the commonest colour of a box goes to the lower.
  EXPECT_EQ(medianCut({{0x0000F0, 2}, {0x0000FF, 2}}, 1), std::vector<std::uint32_t>{0x0000F0});
  // No picture, no colours.
  EXPECT_TRUE(medianCut({}, 4).empty());
}

}  // namespace
}  // namespace handdraw
