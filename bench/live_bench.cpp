// The window's share of live drawing.
//
//   BM_FrameUpdate/<figure>  one screen frame at the pen's pace: the
//                            operations of one 60th of a second (2500) run on
//                            the window's drawing surface and the changed
//                            region repainted, in a 1920 x 1080 window. The
//                            window's clock moves a frame at each step.
//
//   BM_SaverFrame/<pace>     the screensaver's drawing in each frame on a
//                            1920 x 1080 screen: its loop drawn at the
//                            ratio it is fitted at, one frame at a time for
//                            40 s of its clock, at the described pace and
//                            at the fastest its settings offer. Reported:
//                            the slowest frame's drawing, and the mean.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (see
// qt_bench_main.cpp).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/form1.hpp"
#include "core/session.hpp"
#include "figures/figures.hpp"

namespace handdraw {
namespace {

constexpr std::int64_t kFramesPerSecond = 60;

void BM_FrameUpdate(benchmark::State& state, const char* button) {
  Session::Clock::time_point now{};
  Form1 window({.clock = [&now] { return now; }});
  window.resize(1920, 1080);
  window.show();
  QApplication::processEvents();
  auto* start = window.findChild<QPushButton*>(button);
  std::int64_t ops = 0;
  for (auto _ : state) {
    static_cast<void>(_);
    if (window.session().state() != Session::State::Busy) {
      state.PauseTiming();
      start->click();
      state.ResumeTiming();
    }
    const std::int64_t before = std::max<std::int64_t>(window.session().figureOperations(), 0);
    now += std::chrono::nanoseconds(1'000'000'000 / kFramesPerSecond);
    window.frame();
    ops += std::max<std::int64_t>(window.session().figureOperations(), 0) - before;
    QApplication::processEvents();  // the repaint of the changed region
  }
  state.counters["ops/frame"] =
      benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_FrameUpdate, sketch, "CmdMysght")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameUpdate, radiating, "CmdWsyg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameUpdate, scanning, "CmdSmyg")->Unit(benchmark::kMicrosecond);

void BM_SaverFrame(benchmark::State& state) {
  // Fitted as the screensaver fits the window's picture into the screen.
  const double ratio = std::min(1920.0 / 800.0, 1080.0 / 550.0);
  const LayerSize fitted = reachAt(ratio);
  Session::Clock::time_point now{};
  Session session({.opsPerSecond = state.range(0), .clock = [&now] { return now; }});
  session.fitWindow(fitted.width, fitted.height, ratio);
  session.setLooping(true, true);
  double slowest = 0.0;
  double total = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    static_cast<void>(_);
    now += std::chrono::nanoseconds(1'000'000'000 / kFramesPerSecond);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(session.frame());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, ms);
    total += ms;
    ++frames;
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = total / static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_SaverFrame)
    ->Arg(PenPace::kOpsPerSecond)
    ->Arg(1'200'000)
    ->Iterations(40 * kFramesPerSecond)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace handdraw
