#include "app/recording.hpp"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_writer.hpp"
#include "recorder/animation_recorder.hpp"
#include "shell/still_picture.hpp"

namespace handdraw {

QImage pictureWithoutDrawings(double& ratio) {
  // At the ratio a window of the program would have on this screen.
  ratio = qGuiApp->devicePixelRatio();
  return StillPicture(ratio).ground().convertToFormat(QImage::Format_ARGB32);
}

std::string recordFigures(const std::vector<FigureId>& figures, const std::string& file,
                          std::int64_t opsPerSecond, const Words& words) {
  // A file that cannot be written is said before the figures are drawn.
  if (std::string problem = FileWriter::problemWith(file, words); !problem.empty()) {
    return problem;
  }
  double ratio = 1.0;
  const QImage ground = pictureWithoutDrawings(ratio);
  // QImage's ARGB32 rows are 0xAARRGGBB pixels; a width that fills whole
  // 32-bit words leaves no padding.
  const AnimationRecorder::Ground still{
      .pixels = reinterpret_cast<const std::uint32_t*>(ground.constBits()),
      .width = ground.width(),
      .height = ground.height(),
      .ratio = ratio};
  std::string webp;
  if (std::string problem = AnimationRecorder::record(figures, still, opsPerSecond, webp, words);
      !problem.empty()) {
    return problem;
  }
  return FileWriter::write(file, webp, words);
}

}  // namespace handdraw
