// Seeking through the timeline: the three figures drawn without a clear
// (1.85 million operations), then 200 seeks to random moments, each timed
// until its picture is on the layer. Reported: the median and the slowest
// seek, and what the timeline keeps in memory. Then a long timeline
// seeked through before and after resizes of the window.
//
//   handdraw-seek-bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "core/session.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"

namespace handdraw {
namespace {

void BM_Seek(benchmark::State& state) {
  const double ratio = static_cast<double>(state.range(0));
  Session session(Session::Options{.opsPerSecond = 0});
  session.fitWindow(static_cast<std::int32_t>(820 * ratio), static_cast<std::int32_t>(560 * ratio),
                    ratio);
  for (const Command command : {Command::Sketch, Command::Radiating, Command::Scanning}) {
    session.press(command);
    session.run(ui::Extra::Finish);
  }
  const std::int64_t end = session.transport().end();
  std::mt19937_64 random(2006);
  std::uniform_int_distribution<std::int64_t> moment(0, end);
  std::vector<double> ms;
  for (auto _ : state) {
    static_cast<void>(_);
    ms.clear();
    for (int i = 0; i < 200; ++i) {
      const std::int64_t to = moment(random);
      const auto start = std::chrono::steady_clock::now();
      session.seek(to);
      benchmark::DoNotOptimize(session.layer().bits());
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  state.counters["operations"] = static_cast<double>(end);
  state.counters["timeline_MB"] = static_cast<double>(session.transport().bytes()) / (1 << 20);
}
BENCHMARK(BM_Seek)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The median of 50 seeks to random moments, in milliseconds.
double medianSeekMs(Session& session, std::mt19937_64& random) {
  std::uniform_int_distribution<std::int64_t> moment(0, session.transport().end());
  std::vector<double> ms;
  for (int i = 0; i < 50; ++i) {
    const std::int64_t to = moment(random);
    const auto start = std::chrono::steady_clock::now();
    session.seek(to);
    benchmark::DoNotOptimize(session.layer().bits());
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// A long timeline (the three figures drawn N/3 times over without a clear),
// then seeks before and after the window is made smaller, after it is made
// large again, and after a zoom: the first seek after each is reported
// apart, as the one that used to draw the whole timeline again (after a
// zoom it still does: the kept layers are drawn anew at the new ratio).
void BM_SeekAfterResize(benchmark::State& state) {
  Session session(Session::Options{.opsPerSecond = 0});
  session.fitWindow(820, 560, 1.0);
  for (std::int64_t i = 0; i < state.range(0) / 3; ++i) {
    for (const Command command : {Command::Sketch, Command::Radiating, Command::Scanning}) {
      session.press(command);
      session.run(ui::Extra::Finish);
    }
  }
  std::mt19937_64 random(2006);
  const auto firstSeekMs = [&] {
    const std::int64_t to =
        session.transport().record().chapterStartBefore(session.transport().shown());
    const auto start = std::chrono::steady_clock::now();
    session.seek(to);
    benchmark::DoNotOptimize(session.layer().bits());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  for (auto _ : state) {
    static_cast<void>(_);
    state.counters["seek_ms"] = medianSeekMs(session, random);
    state.counters["previous_figure_ms"] = firstSeekMs();
    session.fitWindow(640, 420, 1.0);
    state.counters["after_shrink_first_ms"] = firstSeekMs();
    state.counters["after_shrink_ms"] = medianSeekMs(session, random);
    session.fitWindow(1280, 900, 1.0);
    state.counters["after_grow_first_ms"] = firstSeekMs();
    state.counters["after_grow_ms"] = medianSeekMs(session, random);
    // A zoom: the drawings kept as the page keeps them, at a new ratio.
    session.fitWindow(1640, 1120, 2.0, Session::AtNewRatio::KeepDrawings);
    state.counters["after_zoom_first_ms"] = firstSeekMs();
    state.counters["after_zoom_ms"] = medianSeekMs(session, random);
  }
  state.counters["operations"] = static_cast<double>(session.transport().end());
  state.counters["timeline_MB"] = static_cast<double>(session.transport().bytes()) / (1 << 20);
}
// What keeping the timeline costs while drawing: the three figures drawn
// at full speed straight onto a layer, against the same through the
// session, its record and its kept layers.
void BM_DrawThreeRaw(benchmark::State& state) {
  const LayerSize reach = reachAt(1.0);
  for (auto _ : state) {
    static_cast<void>(_);
    RasterSurface layer(reach.width, reach.height, 1.0);
    for (const FigureId id : {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}) {
      makeFigure(id).run(layer);
    }
    benchmark::DoNotOptimize(layer.bits());
  }
}
BENCHMARK(BM_DrawThreeRaw)->Unit(benchmark::kMillisecond);

void BM_DrawThreeKept(benchmark::State& state) {
  for (auto _ : state) {
    static_cast<void>(_);
    Session session(Session::Options{.opsPerSecond = 0});
    session.fitWindow(820, 560, 1.0);
    for (const Command command : {Command::Sketch, Command::Radiating, Command::Scanning}) {
      session.press(command);
      session.run(ui::Extra::Finish);
    }
    benchmark::DoNotOptimize(session.layer().bits());
    state.counters["timeline_MB"] = static_cast<double>(session.transport().bytes()) / (1 << 20);
  }
}
BENCHMARK(BM_DrawThreeKept)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SeekAfterResize)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace handdraw

BENCHMARK_MAIN();
