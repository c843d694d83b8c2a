// The window's thread while the window changes size with many figures on
// it: a fitted window of 300 figures resized to 8000 x 6000 (F), and the
// same at the screen's full size, then at 800 x 550 again. Reported: the
// longest the window's thread went without returning to its event loop
// (the stall a user sees as a frozen window), through the resize and until
// the drawings are sharp again; and the process's peak resident memory.
//
//   handdraw-resize-bench [--benchmark_filter=...]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (see
// qt_bench_main.cpp).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>

#include "app/form1.hpp"

namespace handdraw {
namespace {

// The longest single turn of the event loop over `ms` milliseconds.
qint64 longestTurn(int ms) {
  QElapsedTimer total;
  total.start();
  qint64 longest = 0;
  while (total.elapsed() < ms) {
    QElapsedTimer turn;
    turn.start();
    QApplication::processEvents(QEventLoop::AllEvents);
    longest = std::max(longest, turn.elapsed());
  }
  return longest;
}

void BM_Resize(benchmark::State& state) {
  const auto figures = static_cast<int>(state.range(0));
  const QSize large(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  Form1 window({.opsPerSecond = 0});
  window.resize(820, 560);
  window.show();
  static_cast<void>(QTest::qWaitForWindowExposed(&window));
  const std::array<const char*, 3> buttons = {"CmdMysght", "CmdWsyg", "CmdSmyg"};
  for (int i = 0; i < figures; ++i) {
    QTest::mouseClick(window.findChild<QPushButton*>(buttons[static_cast<std::size_t>(i) % 3]),
                      Qt::LeftButton);
  }
  // All of them drawn: what is measured is the resize, not the pen.
  while (window.session().state() == Session::State::Busy) {
    QApplication::processEvents(QEventLoop::AllEvents);
  }
  QTest::keyClick(&window, Qt::Key_F);
  longestTurn(300);
  qint64 worst = 0;
  for (auto _ : state) {
    static_cast<void>(_);
    for (const QSize size : {large, QSize(820, 560)}) {
      QElapsedTimer resize;
      resize.start();
      window.resize(size);
      QApplication::processEvents();
      worst = std::max({worst, resize.elapsed(), longestTurn(1000)});
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["stall_ms"] = static_cast<double>(worst);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Resize)
    ->Args({3, 8000, 6000})
    ->Args({300, 8000, 6000})
    ->Args({300, 7680, 4320})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace handdraw
