// handdraw-memory-check: runs 清除 and the scanning sunlight 50 times at
// full speed in one window and reports how much resident memory grew after
// the first run. Exits 1 if it grew by more than 1 MB. (Without the clear,
// the timeline keeps layers of the drawing as it grows, up to its bound of
// 12 MB: that is kept on purpose, and its tests hold it to the bound.)

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/form1.hpp"

namespace {

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 10, '\n');
  }
  return -1;
}

void runOnce(handdraw::Form1& window, QPushButton* clear, QPushButton* button) {
  QEventLoop done;
  const auto c = QObject::connect(&window, &handdraw::Form1::becameIdle, &done, &QEventLoop::quit);
  QTimer kick;
  kick.setSingleShot(true);
  QObject::connect(&kick, &QTimer::timeout, clear, &QPushButton::click);
  QObject::connect(&kick, &QTimer::timeout, button, &QPushButton::click);
  kick.start(0);
  done.exec();
  QObject::disconnect(c);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  handdraw::Form1 window({.opsPerSecond = 0});
  window.resize(820, 560);
  window.show();
  auto* scan = window.findChild<QPushButton*>("CmdSmyg");
  auto* clear = window.findChild<QPushButton*>("CmdCls");
  runOnce(window, clear, scan);  // the first run settles caches and the toolkit
  const long before = residentKilobytes();
  for (int i = 1; i < 50; ++i) {
    runOnce(window, clear, scan);
  }
  const long after = residentKilobytes();
  std::printf("resident memory after 1 run: %ld kB, after 50 runs: %ld kB, growth %ld kB\n", before,
              after, after - before);
  return after - before <= 1024 ? 0 : 1;
}
