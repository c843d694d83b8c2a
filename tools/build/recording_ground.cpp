// recording-ground OUTPUT.webp [RATIO]: the picture a recording's frames
// are drawn over (the window's ground, photograph and labels, with nothing
// drawn), at device pixel ratio RATIO (1, 2 or 3; 1 if not given: the
// animation's size), as a lossless WebP. The page's recorder draws its
// frames over this, so that a recording made in the page is the desktop's,
// byte for byte. Needs no display.

#include <webp/encode.h>

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/recording.hpp"
#include "platform/file_writer.hpp"

int main(int argc, char** argv) {
  const std::string_view scale = argc == 3 ? argv[2] : "1";
  if ((argc != 2 && argc != 3) || (scale != "1" && scale != "2" && scale != "3")) {
    std::fprintf(stderr, "usage: recording-ground OUTPUT.webp [1|2|3]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "1");
  QApplication app(argc, argv);
  const QImage ground = handdraw::pictureWithoutDrawings(scale[0] - '0');
  // ARGB32's 0xAARRGGBB words are B, G, R, A bytes in memory.
  std::uint8_t* out = nullptr;
  const std::size_t size =
      WebPEncodeLosslessBGRA(ground.constBits(), ground.width(), ground.height(),
                             static_cast<int>(ground.bytesPerLine()), &out);
  if (size == 0) {
    std::fprintf(stderr, "recording-ground: the picture could not be encoded\n");
    return 1;
  }
  const std::string problem = handdraw::FileWriter::write(
      argv[1], std::string_view(reinterpret_cast<const char*>(out), size), handdraw::Words());
  WebPFree(out);
  if (!problem.empty()) {
    std::fprintf(stderr, "recording-ground: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
