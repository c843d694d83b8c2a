// The program's entry point: answers --help and --version, builds the window
// and runs the event loop until the program ends.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_identity.hpp"
#include "app/command_line.hpp"
#include "app/form1.hpp"
#include "app/recording.hpp"
#include "app/stop_signals.hpp"
#include "app/toolkit_language.hpp"
#include "core/words.hpp"
#include "saver/screensaver.hpp"

namespace {

// Until the window system is reached, the toolkit's complaints are held back
// and a failure to start comes out as one line and exit status 1, not an
// abort with a core dump.
QByteArray firstStartupWarning;
// The program's words in the reader's language, from the start on.
const handdraw::Words words(handdraw::languageFor(handdraw::environmentLanguages()));

// Why the window could not be opened, in one line, from what the toolkit
// said: its first warning and its last word.
std::string whyNoWindow(const QString& fatal) {
  const QByteArray& first = firstStartupWarning;
  // -platform NAME, or QT_QPA_PLATFORM, names no platform there is.
  const QByteArray unknown = "Could not find the Qt platform plugin \"";
  if (const qsizetype at = first.indexOf(unknown); at >= 0) {
    const qsizetype start = at + unknown.size();
    const QByteArray name = first.mid(start, first.indexOf('"', start) - start);
    const QString available = QStringLiteral("Available platform plugins are: ");
    const qsizetype list = fatal.indexOf(available);
    QByteArray there = list < 0 ? QByteArray("?")
                                : fatal.mid(list + available.size())
                                      .section(QLatin1Char('\n'), 0, 0)
                                      .trimmed()
                                      .toLocal8Bit();
    if (there.endsWith('.')) {
      there.chop(1);
    }
    return words("没有叫“%1”的平台（有：%2）", {name.toStdString(), there.toStdString()});
  }
  if (first.contains("could not connect to display") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    return words("没有显示器（DISPLAY 没有设置）");
  }
  if (first.contains("wl_display") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return words("没有 Wayland 显示器（WAYLAND_DISPLAY 没有设置）");
  }
  return (first.isEmpty() ? fatal.section(QLatin1Char('\n'), 0, 0).toLocal8Bit() : first)
      .trimmed()
      .toStdString();
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext& /*context*/,
                           const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "handdraw: %s\n",
                 words("无法打开窗口：%1", {whyNoWindow(message)}).c_str());
    std::_Exit(1);
  }
  if (firstStartupWarning.isEmpty()) {
    firstStartupWarning = message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const handdraw::CommandLine line = handdraw::readCommandLine(argc, argv, words);
  switch (line.action) {
    case handdraw::CommandLine::Action::UsageError:
      // As GNU programs answer a slip: what is wrong, and where to read
      // more, not the whole usage over the line that matters.
      std::fprintf(stderr, "handdraw: %s\n%s\n", line.problem.c_str(),
                   words("请用“handdraw --help”查看更多信息。").c_str());
      return 2;
    case handdraw::CommandLine::Action::Refused:
      std::fprintf(stderr, "handdraw: %s\n", line.problem.c_str());
      return 2;
    case handdraw::CommandLine::Action::CannotWrite:
      std::fprintf(stderr, "handdraw: %s\n", line.problem.c_str());
      return 1;
    case handdraw::CommandLine::Action::PrintHelp:
      std::fputs(handdraw::usage(words).c_str(), stdout);
      return 0;
    case handdraw::CommandLine::Action::PrintVersion:
      std::fputs(handdraw::versionLine().c_str(), stdout);
      return 0;
    case handdraw::CommandLine::Action::Record:
      // Drawn off screen: no display is needed, and none is used.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      // A reader that stops early (| head) is said, not a silent death.
      std::signal(SIGPIPE, SIG_IGN);
      break;
    case handdraw::CommandLine::Action::Screensaver:
      // Another program's X11 window; XScreenSaver ends its display
      // programs with SIGTERM, which is no failure.
      qputenv("QT_QPA_PLATFORM", "xcb");
      std::signal(SIGTERM, [](int /*signal*/) { std::_Exit(0); });
      break;
    case handdraw::CommandLine::Action::OpenWindow:
      break;
  }

  // A standard stream left closed would be the number the toolkit's next
  // file takes, and its messages (or anything written there) would land in
  // it: it gets the null device instead.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
      open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
  qInstallMessageHandler(startupMessageHandler);
  handdraw::registerApplicationIdentity();
  QApplication app(argc, argv);
  // Started: the toolkit's own messages go out as usual again.
  qInstallMessageHandler(nullptr);
  handdraw::speakToolkitIn(words.language());

  if (line.action == handdraw::CommandLine::Action::Record) {
    handdraw::AnimationRecorder::Choices choices;
    choices.figures = line.figures;
    choices.opsPerSecond = line.opsPerSecond.value_or(handdraw::PenPace::kOpsPerSecond);
    choices.holdMs = line.holdMs.value_or(handdraw::AnimationRecorder::kDefaultHoldMs);
    choices.once = line.once;
    if (const std::string problem =
            handdraw::recordAnimation(choices, line.scale, line.file, words);
        !problem.empty()) {
      std::fprintf(stderr, "handdraw: %s\n", problem.c_str());
      return 1;
    }
    return 0;
  }

  if (line.action == handdraw::CommandLine::Action::Screensaver) {
    const auto target = handdraw::Screensaver::targetWindow(line.windowId);
    if (!target) {
      std::fprintf(stderr, "handdraw: %s\n",
                   words("XSCREENSAVER_WINDOW 不是窗口号：“%1”",
                         {qgetenv("XSCREENSAVER_WINDOW").toStdString()})
                       .c_str());
      return 1;
    }
    // On the root, every screen of the display gets the loop, each its own.
    std::vector<std::uint32_t> windows = {*target};
    if (*target == 0) {
      if (std::vector<std::uint32_t> roots = handdraw::Screensaver::roots(); !roots.empty()) {
        windows = std::move(roots);
      }
    }
    std::vector<std::unique_ptr<handdraw::Screensaver>> savers;
    for (const std::uint32_t window : windows) {
      savers.push_back(std::make_unique<handdraw::Screensaver>(
          window, words.language(),
          handdraw::SaverOptions{
              .opsPerSecond = line.opsPerSecond.value_or(handdraw::PenPace::kOpsPerSecond),
              .pictureOnly = line.pictureOnly}));
      if (const std::string problem = savers.back()->start(); !problem.empty()) {
        std::fprintf(stderr, "handdraw: %s\n", problem.c_str());
        return 1;
      }
    }
    return QApplication::exec();
  }

  // Told to stop, the window goes as if closed at once, letting go of what
  // it holds (a kiosk's hold on the screen); then the program ends by that
  // signal.
  const handdraw::StopSignals stop;
  int status = 0;
  {
    handdraw::Form1 window(
        {.opsPerSecond = line.opsPerSecond.value_or(handdraw::PenPace::kOpsPerSecond),
         .language = words.language()});
    line.fullScreen ? window.showFullScreen() : window.show();
    if (line.loop) {
      window.startLoop();
    }
    status = QApplication::exec();
  }
  stop.finish();
  return status;
}
