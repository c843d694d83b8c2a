#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace handdraw {

// Turns the signals that ask a program to stop (SIGTERM from a service
// manager or kill, SIGINT from a terminal's Ctrl+C, SIGHUP from a closed
// terminal) into an ordinary end of the event loop, so that everything the
// window holds is let go on the way out: a kiosk's hold on the screen, say.
//
// The handler only writes the signal's number to a socket; the event loop
// reads it and quits. Once the program has cleaned up, finish() ends it by
// the same signal, so whoever sent it sees it obeyed (status 128 + N in a
// shell, a clean stop to systemd).
//
// One at a time in a process: the handlers are the process's.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  StopSignals(StopSignals&&) = delete;
  StopSignals& operator=(StopSignals&&) = delete;

  // The signal that stopped the program, or 0.
  [[nodiscard]] int caught() const { return caught_; }
  // Ends the process by the signal caught, with its default action; returns
  // only when none was caught.
  void finish() const;

 private:
  int caught_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace handdraw
