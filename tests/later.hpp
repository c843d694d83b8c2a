#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

namespace handdraw::testing {

// Calls a function from the event loop after a delay, once. Lives on the
// stack of the test that needs it, so nothing outlives the test.
class Later {
 public:
  Later(int ms, std::function<void()> fn) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, std::move(fn));
    timer_.start(ms);
  }

 private:
  QTimer timer_;
};

}  // namespace handdraw::testing
