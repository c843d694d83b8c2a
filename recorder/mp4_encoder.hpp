#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/words.hpp"
#include "recorder/animation_encoder.hpp"
#include "recorder/mp4_muxer.hpp"

class ISVCEncoder;

namespace handdraw {

// An MP4 of H.264 video through Cisco's openh264 (constrained baseline, one
// slice, one thread, a fixed quantiser: the same frames make the same
// bytes) and Mp4Muxer. Every frame is kept at 30 a second; the last one
// shows until the end. An MP4 has no loop of its own: the player decides.
class Mp4Encoder final : public AnimationEncoder {
 public:
  explicit Mp4Encoder(const Words& words);
  ~Mp4Encoder() override;

  std::string begin(std::int32_t width, std::int32_t height, bool once) override;
  std::string add(const Frame& frame) override;
  std::string finish(std::int64_t end, std::string& bytes) override;

  // The quantiser every picture is coded with (0 lossless-ish .. 51).
  static constexpr int kQuantiser = 18;

 private:
  // The frame as the encoder takes it: BT.601 studio range, 4:2:0.
  void fillPlanes(const Frame& frame);

  const Words& words_;
  std::size_t sourceWidth_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  ISVCEncoder* encoder_ = nullptr;
  std::unique_ptr<Mp4Muxer> muxer_;
  std::vector<std::uint8_t> planes_;  // Y, then U, then V: 4:2:0
  std::int64_t pictures_ = 0;
};

}  // namespace handdraw
