/*
 * Turns the changes a session reports into calls of one frame callback, through two timers: one
 * repeating about once a display frame while frames are wanted now, and one single-shot timer that
 * wakes the session at the time it names.
 */
#include "qtface/frame_driver.hpp"

#include <chrono>
#include <utility>

namespace handdraw {

FrameDriver::FrameDriver(std::function<void()> frame) {
  frames_.setTimerType(Qt::PreciseTimer);
  frames_.setInterval(kFrameMs);
  connect(&frames_, &QTimer::timeout, this, frame);
  wake_.setSingleShot(true);
  connect(&wake_, &QTimer::timeout, this, std::move(frame));
}

void FrameDriver::follow(const Session::Change& change) {
  // Only a next frame of exactly zero starts the repeating timer; an empty one compares unequal to
  // zero, so it stops both timers.
  const bool frames = change.nextFrame == Session::Clock::duration::zero();
  if (frames != frames_.isActive()) {
    frames ? frames_.start() : frames_.stop();
  }
  if (change.nextFrame && !frames) {
    // Rounded up: woken early, the session would only ask again.
    wake_.start(
        static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*change.nextFrame).count()));
  } else {
    wake_.stop();
  }
}

void FrameDriver::stop() {
  frames_.stop();
  wake_.stop();
}

}  // namespace handdraw
