// paint-drawing DRAWING.svg OUTPUT.png [SCALE]: reads a drawing as the
// program does and writes its finished picture, over white, as a PNG.
// paint-drawing --against REFERENCE.png DRAWING.svg: prints the share of
// the finished picture's pixels (0 to 1) that differ from another
// renderer's picture of the drawing over white, a pixel differing where a
// channel is off by more than 48 levels; 1 where the sizes differ.

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "drawing/drawing_raster.hpp"
#include "drawing/svg_reader.hpp"

namespace {

std::optional<QImage> paint(const char* path, double scale) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "paint-drawing: cannot read %s\n", path);
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  const handdraw::SvgReading reading = handdraw::readSvg(text.str());
  if (!reading.drawing) {
    std::fprintf(stderr, "paint-drawing: %s: %s\n", path, reading.error.c_str());
    return std::nullopt;
  }
  const handdraw::DrawingPicture picture = handdraw::paintDrawing(*reading.drawing, scale);
  return QImage(picture.rgba.data(), picture.width, picture.height, picture.width * 4,
                QImage::Format_RGBA8888)
      .convertToFormat(QImage::Format_RGB32);
}

double differingShare(const QImage& ours, QImage reference) {
  reference = reference.convertToFormat(QImage::Format_ARGB32);
  if (reference.size() != ours.size()) {
    return 1.0;
  }
  std::int64_t differing = 0;
  for (int y = 0; y < ours.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    for (int x = 0; x < ours.width(); ++x) {
      // The reference over white.
      const int alpha = qAlpha(b[x]);
      const auto over = [alpha](int c) { return (c * alpha + 255 * (255 - alpha)) / 255; };
      const bool differs = std::abs(qRed(a[x]) - over(qRed(b[x]))) > 48 ||
                           std::abs(qGreen(a[x]) - over(qGreen(b[x]))) > 48 ||
                           std::abs(qBlue(a[x]) - over(qBlue(b[x]))) > 48;
      differing += differs ? 1 : 0;
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(ours.width()) * ours.height());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--against") {
    const std::optional<QImage> ours = paint(argv[3], 1.0);
    const QImage reference(QString::fromLocal8Bit(argv[2]));
    if (!ours || reference.isNull()) {
      return 1;
    }
    std::printf("%.6f\n", differingShare(*ours, reference));
    return 0;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: paint-drawing DRAWING.svg OUTPUT.png [SCALE]\n"
                 "       paint-drawing --against REFERENCE.png DRAWING.svg\n");
    return 2;
  }
  const std::optional<QImage> image =
      paint(argv[1], argc == 4 ? std::strtod(argv[3], nullptr) : 1.0);
  if (!image) {
    return 1;
  }
  if (!image->save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "paint-drawing: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
