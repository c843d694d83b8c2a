// handdraw-pace-check [WIDTHxHEIGHT] [FIGURE]: draws each figure (or only
// the one named) in a real window at the pen's own pace and reports how long
// it took against operations / 150000, and how much CPU time the program used
// meanwhile and while idle afterwards. The window is 820x560 unless given
// (QT_SCALE_FACTOR sets the scale). Exits 1 if a figure is off by more than
// 3% or uses more than 10% CPU.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "core/pen_pace.hpp"
#include "core/window_description.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::int64_t operationsOf(handdraw::FigureId id) {
  handdraw::RasterSurface surface(1, 1);
  return handdraw::makeFigure(id).run(surface);
}

void wait(int ms) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line, so that a script watching the output sees each step.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  int width = 820;
  int height = 560;
  std::optional<handdraw::FigureId> only;
  for (int i = 1; i < argc; ++i) {
    if (const auto id = handdraw::figureIdFromName(argv[i])) {
      only = id;
    } else if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2) {
      std::fprintf(stderr, "usage: handdraw-pace-check [WIDTHxHEIGHT] [FIGURE]\n");
      return 2;
    }
  }
  handdraw::Form1 window;
  window.resize(width, height);
  window.show();
  wait(300);
  std::printf("window %dx%d at device pixel ratio %.2f\n", width, height,
              window.devicePixelRatioF());

  // Each figure, started by the button the window description binds to it.
  struct Figure {
    handdraw::FigureId id;
    QPushButton* button;
  };
  std::vector<Figure> figures;
  for (const auto& control : handdraw::ui::kControls) {
    const auto id = control.command ? handdraw::figureOf(*control.command) : std::nullopt;
    if (id && (!only || *only == *id)) {
      figures.push_back(
          {*id, window.findChild<QPushButton*>(QString::fromUtf8(
                    control.name.data(), static_cast<qsizetype>(control.name.size())))});
    }
  }
  bool ok = true;
  std::printf("%-10s %10s %10s %10s %8s %8s\n", "figure", "ops", "expected", "measured", "error",
              "cpu");
  for (const Figure& f : figures) {
    const std::int64_t ops = operationsOf(f.id);
    const double expected =
        static_cast<double>(ops) / static_cast<double>(handdraw::PenPace::kOpsPerSecond);
    QEventLoop done;
    const auto connection =
        QObject::connect(&window, &handdraw::Form1::becameIdle, &done, &QEventLoop::quit);
    QElapsedTimer clock;
    const double cpuBefore = cpuSeconds();
    clock.start();
    f.button->click();
    done.exec();
    const double measured = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double cpu = (cpuSeconds() - cpuBefore) / measured;
    QObject::disconnect(connection);
    const double error = (measured - expected) / expected;
    std::printf("%-10s %10lld %9.3fs %9.3fs %+7.2f%% %7.1f%%\n",
                std::string(handdraw::figureName(f.id)).c_str(), static_cast<long long>(ops),
                expected, measured, error * 100, cpu * 100);
    ok = ok && error < 0.03 && error > -0.03 && cpu <= 0.10;
  }
  const double idleBefore = cpuSeconds();
  wait(2000);
  const double idle = (cpuSeconds() - idleBefore) / 2.0;
  std::printf("idle for 2 s afterwards: %.2f%% cpu\n", idle * 100);
  ok = ok && idle < 0.01;
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  return ok ? 0 : 1;
}
