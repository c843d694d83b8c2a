// Exporting an animation: each figure recorded whole at the described pace
// and size, in each format, from the still picture to the file's bytes (the
// file itself not written); and the scanning sunlight, the longest, at two
// and three times the size, whose time should follow its pixels (at most
// about 4 and 9 times that of the described size). Reported: the time of
// one export, and the file's size in bytes.
//
//   handdraw-export-bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdint>
#include <string>

#include "app/recording.hpp"
#include "core/animation_format.hpp"
#include "figures/figures.hpp"
#include "recorder/animation_recorder.hpp"

namespace handdraw {
namespace {

void BM_Export(benchmark::State& state) {
  const auto figure = static_cast<FigureId>(state.range(0));
  const auto format = static_cast<AnimationFormat>(state.range(1));
  const auto scale = static_cast<int>(state.range(2));
  const QImage ground = pictureWithoutDrawings(scale);
  const AnimationRecorder::Ground still{reinterpret_cast<const std::uint32_t*>(ground.constBits()),
                                        ground.width(), ground.height(),
                                        static_cast<double>(scale)};
  AnimationRecorder::Choices choices;
  choices.figures = {figure};
  const Words words;
  std::string bytes;
  for (auto _ : state) {
    static_cast<void>(_);
    const auto encoding = animationEncoderFor(format, words);
    const std::string problem = AnimationRecorder::record(choices, still, *encoding, bytes, words);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.SetLabel(std::string(figureName(figure)) + " " + std::string(animationEnding(format)) +
                 " x" + std::to_string(scale));
}
BENCHMARK(BM_Export)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {1}})
    ->ArgsProduct({{static_cast<int>(FigureId::Scanning)}, {0, 1, 2}, {2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace handdraw
