#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "core/session.hpp"

namespace handdraw {

// Runs a session's frames in a Qt face, the window's and the
// screensaver's alike: display frames while the change it was last given
// wants them, else one timer to the time it names (the loop's next figure),
// else nothing at all. The face hands it every change it takes, and it
// calls `frame` when a frame is due.
class FrameDriver final : public QObject {
 public:
  // About one display frame.
  static constexpr int kFrameMs = 16;

  explicit FrameDriver(std::function<void()> frame);

  // Follows what the change says of the next frame.
  void follow(const Session::Change& change);
  // No more frames, whatever follows: the program ends.
  void stop();
  [[nodiscard]] bool framing() const { return frames_.isActive(); }
  [[nodiscard]] bool waking() const { return wake_.isActive(); }

 private:
  QTimer frames_;
  QTimer wake_;
};

}  // namespace handdraw
