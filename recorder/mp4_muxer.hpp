#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace handdraw {

// An MP4 file of one H.264 video track, built whole in memory: the movie's
// index ('moov') ahead of the samples, so that a browser or a slide program
// starts playing before it has the whole file. Samples are given as the
// encoder's NAL units in Annex B form (start codes); the parameter sets go
// into the track's configuration, the rest into the samples with 4-byte
// lengths. No clock, no name of a tool: the same samples make the same
// bytes.
class Mp4Muxer {
 public:
  Mp4Muxer(std::int32_t width, std::int32_t height, std::uint32_t timescale)
      : width_(width), height_(height), timescale_(timescale) {}

  // One picture's NAL units, shown from `start` (in the timescale's units,
  // later than the sample before) until the next sample's start. Units of
  // parameter sets alone make no sample.
  void addSample(std::string_view annexB, std::uint32_t start);
  // The file, its last sample shown until `end`; empty until a sample and
  // the parameter sets were given.
  [[nodiscard]] std::string file(std::uint32_t end) const;

 private:
  [[nodiscard]] std::string movie(const std::vector<std::uint32_t>& durations,
                                  std::uint32_t firstSampleAt) const;

  std::int32_t width_;
  std::int32_t height_;
  std::uint32_t timescale_;
  std::string sps_;
  std::string pps_;
  std::string data_;
  std::vector<std::uint32_t> sizes_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> keys_;  // 1-based sample numbers
};

}  // namespace handdraw
