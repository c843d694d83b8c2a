// raster-figure NAME RATIO OUTPUT.png: draws one figure straight through on
// the desktop program's raster, as large as the figure's reach at the given
// device pixel ratio, and writes the finished layer as a PNG. Untouched
// pixels are transparent. The web edition's tests compare its layer with it.

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"

int main(int argc, char** argv) {
  const auto id = argc == 4 ? handdraw::figureIdFromName(argv[1]) : std::nullopt;
  const double ratio = argc == 4 ? std::strtod(argv[2], nullptr) : 0.0;
  if (!id || !(ratio >= 1.0 && ratio <= 4.0)) {
    std::fprintf(stderr, "usage: raster-figure sketch|radiating|scanning RATIO OUTPUT.png\n");
    return 2;
  }
  const handdraw::LayerSize reach = handdraw::reachAt(ratio);
  handdraw::RasterSurface raster(reach.width, reach.height, ratio);
  try {
    handdraw::makeFigure(*id).run(raster);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "raster-figure: %s\n", e.what());
    return 1;
  }
  const QImage layer(reinterpret_cast<const uchar*>(raster.bits()), raster.width(), raster.height(),
                     static_cast<qsizetype>(raster.width()) * 4, QImage::Format_ARGB32);
  if (!layer.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "raster-figure: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
