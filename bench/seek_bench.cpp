// Seeking through the timeline: the three figures drawn without a clear
// (1.85 million operations), then 200 seeks to random moments, each timed
// until its picture is on the layer. Reported: the median and the slowest
// seek, and what the timeline keeps in memory.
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
  const std::int64_t end = session.timeline().end();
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
  state.counters["timeline_MB"] = static_cast<double>(session.timeline().bytes()) / (1 << 20);
}
BENCHMARK(BM_Seek)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace handdraw

BENCHMARK_MAIN();
