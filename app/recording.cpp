/*
 * Chooses the encoder for a format, makes the still picture that frames are drawn over, and
 * records. recordAnimation checks the file's ending and whether it can be written, then makes the
 * ground at the scale and hands on to recordAnimationOver. That one lends the image's pixels to
 * AnimationRecorder::record, keeps the encoded bytes in memory and gives them to FileWriter only
 * when recording succeeded. Each returns the first problem as text, or an empty string.
 */
#include "app/recording.hpp"

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "core/animation_format.hpp"
#include "platform/file_writer.hpp"
#include "qtface/still_picture.hpp"
#include "recorder/gif_encoder.hpp"
#include "recorder/mp4_encoder.hpp"
#include "recorder/webp_encoder.hpp"

namespace handdraw {

std::unique_ptr<AnimationEncoder> animationEncoderFor(AnimationFormat format, const Words& words) {
  switch (format) {
    case AnimationFormat::Gif:
      return std::make_unique<GifEncoder>(words);
    case AnimationFormat::Mp4:
      return std::make_unique<Mp4Encoder>(words);
    case AnimationFormat::WebP:
      // WebP, and any value not named in the switch, leave it and get the WebP encoder.
      break;
  }
  return std::make_unique<WebPEncoder>(words);
}

QImage pictureWithoutDrawings(double ratio) {
  // ARGB32 is the layout that recordAnimationOver reads as 32-bit pixels.
  return StillPicture(ratio).ground().convertToFormat(QImage::Format_ARGB32);
}

std::string recordAnimation(const AnimationRecorder::Choices& choices, int scale,
                            const std::string& file, const Words& words,
                            const AnimationRecorder::Progress& progress) {
  // The ending comes first: a file of no known format is said before anything else is checked.
  if (std::string problem = animationFormatProblem(file, words); !problem.empty()) {
    return problem;
  }
  // A file that cannot be written is said before the figures are drawn.
  if (std::string problem = FileWriter::problemWith(file, words); !problem.empty()) {
    return problem;
  }
  // The int scale is the ratio, so scale 2 makes a ground twice the described window's size.
  return recordAnimationOver(pictureWithoutDrawings(scale), scale, choices, file, words, progress);
}

std::string recordAnimationOver(const QImage& ground, int scale,
                                const AnimationRecorder::Choices& choices, const std::string& file,
                                const Words& words, const AnimationRecorder::Progress& progress) {
  // QImage's ARGB32 rows are 0xAARRGGBB pixels; a width that fills whole
  // 32-bit words leaves no padding.
  const AnimationRecorder::Ground still{
      .pixels = reinterpret_cast<const std::uint32_t*>(ground.constBits()),
      .width = ground.width(),
      .height = ground.height(),
      .ratio = static_cast<double>(scale)};
  const std::unique_ptr<AnimationEncoder> encoder =
      animationEncoderFor(animationFormatFor(file).value_or(AnimationFormat::WebP), words);
  // The whole animation is held here; a failed recording returns before the file is written at
  // all.
  std::string bytes;
  if (std::string problem =
          AnimationRecorder::record(choices, still, *encoder, bytes, words, progress);
      !problem.empty()) {
    return problem;
  }
  return FileWriter::write(file, bytes, words);
}

}  // namespace handdraw
