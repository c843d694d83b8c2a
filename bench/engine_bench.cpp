// What the engine adds to a figure's own arithmetic, and how it compares with
// drawing the same points through QPainter.
//
//   BM_Render/<figure>          the figure run straight through against the
//                               raster surface, as the window runs it
//   BM_Coordinates/<figure>     the same loops and arithmetic, each point only
//                               folded into a checksum: the floor
//   BM_Replay/<figure>/raster   the figure's recorded operation stream drawn
//   BM_Replay/<figure>/qpainter on the raster surface, and with QPainter on a
//                               QImage (one drawPoint per point, the pen set
//                               only when the colour or the width changes):
//                               the same work for each library, without the
//                               figure's arithmetic

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/floor_loops.hpp"
#include "figures/figures.hpp"
#include "figures/numeric.hpp"
#include "surface/colour.hpp"
#include "surface/null_surface.hpp"
#include "surface/raster_surface.hpp"
#include "tests/test_support.hpp"

namespace handdraw {
namespace {

constexpr int kAreaWidth = 1000;
constexpr int kAreaHeight = 700;

// Qt's drawing code uses AVX and may leave the upper halves of the vector
// registers dirty. The figures' SSE arithmetic that follows (sine and
// cosine above all) then runs up to 20 times slower on many x86 cores, until
// a vzeroupper. Every case starts clean, so that each case measures its own
// work, in any order. The window shows no such toll: in
// handdraw-live-bench, which paints and then draws each frame, an operation
// costs what it costs in BM_Render.
void cleanVectorState() {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx") != 0;
  if (avx) {
    __asm__ volatile(".byte 0xc5, 0xf8, 0x77");  // vzeroupper
  }
#endif
}

// ----------------------------------------------------------------- floor

// The floor: each point's coordinates and colour folded into a checksum.
struct Checksum {
  std::uint64_t value = 0;
  void add(double x, double y, Colour c) {
    const float fx = toSingle(x);
    const float fy = toSingle(y);
    std::uint32_t bx = 0;
    std::uint32_t by = 0;
    std::memcpy(&bx, &fx, sizeof bx);
    std::memcpy(&by, &fy, sizeof by);
    value = value * 31 + (bx ^ (std::uint64_t{by} << 32U) ^ c);
  }
};

void BM_Coordinates(benchmark::State& state, FigureId id) {
  cleanVectorState();
  for (auto _ : state) {
    static_cast<void>(_);
    Checksum sum;
    floor::pointsOf(id, sum);
    benchmark::DoNotOptimize(sum.value);
  }
}

// ---------------------------------------------------------------- engine

void BM_Render(benchmark::State& state, FigureId id) {
  cleanVectorState();
  RasterSurface surface(kAreaWidth, kAreaHeight);
  std::int64_t ops = 0;
  for (auto _ : state) {
    static_cast<void>(_);
    ops += makeFigure(id).run(surface);
  }
  benchmark::DoNotOptimize(surface.bits());
  state.counters["ops/s"] =
      benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate);
}

void BM_Sequence(benchmark::State& state, FigureId id) {
  cleanVectorState();
  NullSurface surface;
  for (auto _ : state) {
    static_cast<void>(_);
    benchmark::DoNotOptimize(makeFigure(id).run(surface));
  }
}

// ------------------------------------------------------ the same work

// The surface a careful Qt program would write: one drawPoint per point, the
// pen made again only when the colour or the width changes.
class QPainterSurface final : public Surface {
 public:
  explicit QPainterSurface(QImage& image) : painter_(&image) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBrush(Qt::NoBrush);
  }
  Status DrawWidth(std::int16_t width) override {
    width_ = width;
    return kOk;
  }
  Status PSet(std::int16_t /*flags*/, float x, float y, Colour colour) override {
    usePen(colour);
    painter_.drawPoint(QPointF(x / 15.0, y / 15.0));
    return kOk;
  }
  Status Line(std::int16_t /*flags*/, float x1, float y1, float x2, float y2,
              Colour colour) override {
    usePen(colour);
    painter_.drawRect(QRectF(QPointF(x1 / 15.0, y1 / 15.0), QPointF(x2 / 15.0, y2 / 15.0)));
    return kOk;
  }
  Status Circle(std::int16_t /*flags*/, float x, float y, float radius, Colour colour,
                float /*start*/, float /*end*/, float /*aspect*/) override {
    usePen(colour);
    painter_.drawEllipse(QPointF(x / 15.0, y / 15.0), radius / 15.0, radius / 15.0);
    return kOk;
  }
  Status Cls() override { return kOk; }

 private:
  void usePen(Colour colour) {
    if (colour != penColour_ || width_ != penWidth_) {
      painter_.setPen(QPen(QColor(redOf(colour), greenOf(colour), blueOf(colour)), width_,
                           Qt::SolidLine, Qt::RoundCap));
      penColour_ = colour;
      penWidth_ = width_;
    }
  }

  QPainter painter_;
  int width_ = 1;
  int penWidth_ = 0;
  Colour penColour_ = 0;
};

enum class Library { Raster, QPainter };

void BM_Replay(benchmark::State& state, FigureId id, Library library) {
  const std::vector<DrawOp> ops = testing::record(makeFigure(id));
  cleanVectorState();
  RasterSurface raster(kAreaWidth, kAreaHeight);
  QImage image(kAreaWidth, kAreaHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (auto _ : state) {
    static_cast<void>(_);
    if (library == Library::Raster) {
      for (const DrawOp& o : ops) {
        apply(raster, o);
      }
    } else {
      QPainterSurface painter(image);
      for (const DrawOp& o : ops) {
        apply(painter, o);
      }
    }
  }
  benchmark::DoNotOptimize(raster.bits());
  benchmark::DoNotOptimize(image.constBits());
  cleanVectorState();
}

BENCHMARK_CAPTURE(BM_Render, sketch, FigureId::Sketch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, radiating, FigureId::Radiating)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, scanning, FigureId::Scanning)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sequence, sketch, FigureId::Sketch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sequence, radiating, FigureId::Radiating)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sequence, scanning, FigureId::Scanning)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Coordinates, sketch, FigureId::Sketch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Coordinates, radiating, FigureId::Radiating)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Coordinates, scanning, FigureId::Scanning)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, sketch / raster, FigureId::Sketch, Library::Raster)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, sketch / qpainter, FigureId::Sketch, Library::QPainter)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, radiating / raster, FigureId::Radiating, Library::Raster)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, radiating / qpainter, FigureId::Radiating, Library::QPainter)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, scanning / raster, FigureId::Scanning, Library::Raster)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, scanning / qpainter, FigureId::Scanning, Library::QPainter)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace handdraw

BENCHMARK_MAIN();
