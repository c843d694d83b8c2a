// raster-figure NAME[,NAME...] RATIO OUTPUT.png [OPERATIONS]: draws the
// figures one after another straight through on the desktop program's
// raster, as large as the figures' reach at the given device pixel ratio,
// and writes the layer as a PNG: finished, or once OPERATIONS have been
// made. Untouched pixels are transparent. The web edition's tests compare
// its layer with it.

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string_view>
#include <vector>

#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"

int main(int argc, char** argv) {
  std::vector<handdraw::FigureId> figures;
  bool named = argc == 4 || argc == 5;
  for (std::string_view names = named ? argv[1] : ""; named && !names.empty();) {
    const std::size_t comma = names.find(',');
    const auto id = handdraw::figureIdFromName(names.substr(0, comma));
    named = id.has_value();
    if (id) {
      figures.push_back(*id);
    }
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
  }
  const double ratio = named ? std::strtod(argv[2], nullptr) : 0.0;
  const std::int64_t operations =
      argc == 5 ? std::strtoll(argv[4], nullptr, 10) : std::numeric_limits<std::int64_t>::max();
  if (!named || figures.empty() || !(ratio >= 1.0 && ratio <= 4.0) || operations < 0) {
    std::fprintf(stderr,
                 "usage: raster-figure sketch|radiating|scanning[,...] RATIO OUTPUT.png "
                 "[OPERATIONS]\n");
    return 2;
  }
  const handdraw::LayerSize reach = handdraw::reachAt(ratio);
  handdraw::RasterSurface raster(reach.width, reach.height, ratio);
  try {
    std::int64_t made = 0;
    for (const handdraw::FigureId id : figures) {
      made += handdraw::makeFigure(id).run(raster, operations - made);
    }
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
