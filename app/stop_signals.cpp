#include "app/stop_signals.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <csignal>

namespace handdraw {

namespace {

constexpr std::array kStopSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler's end and the event loop's end of one socket pair.
int writeEnd = -1;
int readEnd = -1;

extern "C" void noteStop(int signal) {
  const int saved = errno;
  const auto number = static_cast<unsigned char>(signal);
  // A full socket already holds a signal to act on: this one adds nothing.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
  errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
  std::array<int, 2> ends{};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()) != 0) {
    return;  // the signals keep their default action: the program still stops
  }
  writeEnd = ends[0];
  readEnd = ends[1];
  notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    unsigned char number = 0;
    if (::read(readEnd, &number, 1) == 1 && caught_ == 0) {
      caught_ = number;
      // Not quit(), which asks the windows to close: the window's close
      // waits for the figure under way, and a stop does not.
      QCoreApplication::exit(128 + number);
    }
  });
  struct sigaction action {};
  action.sa_handler = noteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kStopSignals) {
    // One ignored from the start (nohup, a background job's SIGINT) stays
    // ignored, as the shell that started the program meant.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

StopSignals::~StopSignals() {
  if (writeEnd < 0) {
    return;
  }
  for (const int signal : kStopSignals) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == noteStop) {
      std::signal(signal, SIG_DFL);
    }
  }
  notifier_.reset();
  ::close(writeEnd);
  ::close(readEnd);
  writeEnd = readEnd = -1;
}

void StopSignals::finish() const {
  if (caught_ == 0) {
    return;
  }
  std::signal(caught_, SIG_DFL);
  std::raise(caught_);
}

}  // namespace handdraw
