// The animation encoders on tiny frames, decoded back by the format's own
// reader: every frame shown as it was handed over, frames that changed
// nothing folded into the one before.

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/animation_encoder.hpp"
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

}  // namespace
}  // namespace handdraw
