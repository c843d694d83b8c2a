/*
 * Turns the recorder's frames into H.264 through openh264 and passes each coded picture to
 * Mp4Muxer with its start time. begin sets the encoder up for the size trimmed to even sides and
 * creates the muxer and a 4:2:0 buffer. Each add converts only the frame's changed rectangle into
 * that buffer, whose other pixels keep earlier frames' values, and then codes the whole buffer.
 * finish asks the muxer for the file, ending the last sample at end.
 */
#include "recorder/mp4_encoder.hpp"

#include <wels/codec_api.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace handdraw {

namespace {

int red(std::uint32_t argb) { return static_cast<int>((argb >> 16U) & 0xFFU); }
int green(std::uint32_t argb) { return static_cast<int>((argb >> 8U) & 0xFFU); }
int blue(std::uint32_t argb) { return static_cast<int>(argb & 0xFFU); }

// BT.601, studio range, in integers (as video players read it unless told
// otherwise, and the track says so too).
std::uint8_t lumaOf(int r, int g, int b) {
  // White (255, 255, 255) gives (56100 + 128) >> 8 + 16 = 235, and black gives 16. Any grey gives
  // 128 in both difference functions, and pure red gives 112 + 128 = 240 in redDifference.
  return static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
std::uint8_t blueDifference(int r, int g, int b) {
  return static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
std::uint8_t redDifference(int r, int g, int b) {
  return static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

}  // namespace

Mp4Encoder::Mp4Encoder(const Words& words) : words_(words) {}

Mp4Encoder::~Mp4Encoder() {
  if (encoder_ != nullptr) {
    encoder_->Uninitialize();
    WelsDestroySVCEncoder(encoder_);
  }
}

std::string Mp4Encoder::begin(std::int32_t width, std::int32_t height, bool /*once*/) {
  // 4:2:0 needs even sides; the odd last column or row is left out.
  sourceWidth_ = static_cast<std::size_t>(width);
  // For example, 101 x 75 becomes 100 x 74, while sourceWidth_ keeps 101 as the row stride of the
  // frame's pixels.
  width_ = width & ~1;
  height_ = height & ~1;
  // Sides below 16 after trimming are refused, and encoder_ is set back to null so the destructor
  // does not touch it.
  if (width_ < 16 || height_ < 16 || WelsCreateSVCEncoder(&encoder_) != 0 || encoder_ == nullptr) {
    encoder_ = nullptr;
    return words_("H.264 编码器无法启动");
  }
  SEncParamExt p;
  encoder_->GetDefaultParams(&p);
  p.iUsageType = CAMERA_VIDEO_REAL_TIME;
  p.iPicWidth = width_;
  p.iPicHeight = height_;
  p.fMaxFrameRate = 30.0F;
  // With rate control off and the minimum and maximum QP both kQuantiser, every picture is coded
  // at one quantiser whatever its size.
  p.iRCMode = RC_OFF_MODE;
  p.iTargetBitrate = 50'000'000;
  p.iMaxBitrate = UNSPECIFIED_BIT_RATE;
  p.bEnableFrameSkip = false;
  p.iMultipleThreadIdc = 1;  // one thread: the same bytes on every machine
  p.uiIntraPeriod = 60;      // a picture of its own every two seconds, to seek to
  p.iSpatialLayerNum = 1;
  p.iTemporalLayerNum = 1;
  p.iMinQp = kQuantiser;
  p.iMaxQp = kQuantiser;
  // The parameter set ids stay the same across the stream; the muxer keeps only the first SPS and
  // PPS it sees.
  p.eSpsPpsIdStrategy = CONSTANT_ID;
  SSpatialLayerConfig& layer = p.sSpatialLayers[0];
  layer.iVideoWidth = width_;
  layer.iVideoHeight = height_;
  layer.fFrameRate = 30.0F;
  layer.iSpatialBitrate = p.iTargetBitrate;
  layer.iMaxSpatialBitrate = UNSPECIFIED_BIT_RATE;
  layer.uiProfileIdc = PRO_BASELINE;
  layer.iDLayerQp = kQuantiser;
  layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
  layer.bVideoSignalTypePresent = true;
  layer.uiVideoFormat = VF_UNDEF;
  layer.bFullRange = false;
  layer.bColorDescriptionPresent = true;
  layer.uiColorPrimaries = CP_BT709;                   // sRGB's primaries
  layer.uiTransferCharacteristics = TRC_IEC61966_2_1;  // sRGB
  layer.uiColorMatrix = CM_SMPTE170M;                  // the matrix used below
  int quiet = WELS_LOG_QUIET;
  encoder_->SetOption(ENCODER_OPTION_TRACE_LEVEL, &quiet);
  if (encoder_->InitializeExt(&p) != cmResultSuccess) {
    return words_("H.264 编码器无法启动");
  }
  int format = videoFormatI420;
  encoder_->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
  muxer_ = std::make_unique<Mp4Muxer>(width_, height_, static_cast<std::uint32_t>(kTicksPerSecond));
  // Luma plus two quarter-size chroma planes: 100 x 74 gives 7400 + 1850 + 1850 = 11100 bytes.
  planes_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3 / 2);
  return {};
}

void Mp4Encoder::fillPlanes(const Frame& frame) {
  // The source rows are sourceWidth_ wide: an odd width's last column is
  // left out.
  const std::size_t w = static_cast<std::size_t>(width_);
  const std::size_t h = static_cast<std::size_t>(height_);
  std::uint8_t* luma = planes_.data();
  std::uint8_t* u = luma + w * h;
  std::uint8_t* v = u + w * h / 4;
  // Only the 2 x 2 blocks where the frame changed are converted again: the
  // pen changes a few rows a frame, and converting the whole picture every
  // frame cost more than coding it.
  const auto within = [](std::int32_t value, std::size_t most) {
    return std::min(static_cast<std::size_t>(std::max(value, 0)), most);
  };
  // The start is rounded down to even so blocks line up with the chroma samples. An odd end needs
  // no rounding up: the last block starts at end - 1, which is even, and covers end, which lies
  // inside the even width.
  const std::size_t fromX = within(frame.changed.x, w) & ~std::size_t{1};
  const std::size_t fromY = within(frame.changed.y, h) & ~std::size_t{1};
  const std::size_t toX = within(frame.changed.x + frame.changed.width, w);
  const std::size_t toY = within(frame.changed.y + frame.changed.height, h);
  for (std::size_t y = fromY; y < toY; y += 2) {
    for (std::size_t x = fromX; x < toX; x += 2) {
      int r = 0;
      int g = 0;
      int b = 0;
      for (std::size_t dy = 0; dy < 2; ++dy) {
        for (std::size_t dx = 0; dx < 2; ++dx) {
          const std::uint32_t argb =
              shown(frame, static_cast<std::int64_t>((y + dy) * sourceWidth_ + x + dx));
          r += red(argb);
          g += green(argb);
          b += blue(argb);
          // Each pixel gets its own luma, while chroma comes from the block's average, rounded;
          // red values of 255, 255, 0 and 0 average (510 + 2) / 4 = 128.
          luma[(y + dy) * w + x + dx] = lumaOf(red(argb), green(argb), blue(argb));
        }
      }
      r = (r + 2) / 4;
      g = (g + 2) / 4;
      b = (b + 2) / 4;
      u[(y / 2) * (w / 2) + x / 2] = blueDifference(r, g, b);
      v[(y / 2) * (w / 2) + x / 2] = redDifference(r, g, b);
    }
  }
}

std::string Mp4Encoder::add(const Frame& frame) {
  fillPlanes(frame);
  SSourcePicture picture{};
  picture.iColorFormat = videoFormatI420;
  picture.iPicWidth = width_;
  picture.iPicHeight = height_;
  picture.iStride[0] = width_;
  picture.iStride[1] = width_ / 2;
  picture.iStride[2] = width_ / 2;
  picture.pData[0] = planes_.data();
  picture.pData[1] = planes_.data() + static_cast<std::size_t>(width_) * height_;
  picture.pData[2] = picture.pData[1] + static_cast<std::size_t>(width_) * height_ / 4;
  // The timestamp is in milliseconds from the picture count (picture 1 at 33, picture 2 at 66);
  // the muxer's times come from frame.start instead.
  picture.uiTimeStamp = pictures_ * 1000 / 30;
  SFrameBSInfo info{};
  if (encoder_->EncodeFrame(&picture, &info) != cmResultSuccess) {
    return words_("第 %1 帧无法编码", {std::to_string(pictures_)});
  }
  // The count goes up before the skip check, so timestamps keep advancing past skipped pictures.
  ++pictures_;
  if (info.eFrameType == videoFrameTypeSkip) {
    return {};  // nothing stored: the sample before lasts longer
  }
  std::string nals;
  // The layers' Annex B bytes are joined, and the muxer splits them again at their start codes.
  for (int l = 0; l < info.iLayerNum; ++l) {
    const SLayerBSInfo& layer = info.sLayerInfo[l];
    int size = 0;
    for (int n = 0; n < layer.iNalCount; ++n) {
      size += layer.pNalLengthInByte[n];
    }
    nals.append(reinterpret_cast<const char*>(layer.pBsBuf), static_cast<std::size_t>(size));
  }
  // frame.start is narrowed to 32 bits in the muxer's timescale, which is kTicksPerSecond.
  muxer_->addSample(nals, static_cast<std::uint32_t>(frame.start));
  return {};
}

std::string Mp4Encoder::finish(std::int64_t end, std::string& bytes) {
  // The muxer returns nothing when it has no sample, or when it lacks a sequence or picture
  // parameter set.
  bytes = muxer_->file(static_cast<std::uint32_t>(end));
  return bytes.empty() ? words_("H.264 编码器没有给出画面") : std::string();
}

}  // namespace handdraw
