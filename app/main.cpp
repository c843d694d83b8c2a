// The program's entry point: answers --help and --version, builds the window
// and runs the event loop until the program ends.

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_identity.hpp"
#include "command_line.hpp"
#include "form1.hpp"
#include "recording.hpp"

namespace {

// Until the window system is reached, the toolkit's complaints are held back
// and a failure to start comes out as one line and exit status 1, not an
// abort with a core dump.
QByteArray firstStartupWarning;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& /*context*/,
                           const QString& message) {
  if (type == QtFatalMsg) {
    QByteArray reason = firstStartupWarning.isEmpty()
                            ? message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit()
                            : firstStartupWarning;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
      reason = "no display (DISPLAY is not set)";
    }
    std::fprintf(stderr, "handdraw: cannot open the window: %s\n", reason.trimmed().constData());
    std::_Exit(1);
  }
  if (firstStartupWarning.isEmpty()) {
    firstStartupWarning = message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const handdraw::CommandLine line = handdraw::readCommandLine(argc, argv);
  switch (line.action) {
    case handdraw::CommandLine::Action::UsageError:
      std::fprintf(stderr, "handdraw: %s\n%s", line.problem.c_str(), handdraw::usage().c_str());
      return 2;
    case handdraw::CommandLine::Action::PrintHelp:
      std::fputs(handdraw::usage().c_str(), stdout);
      return 0;
    case handdraw::CommandLine::Action::PrintVersion:
      std::fputs(handdraw::versionLine().c_str(), stdout);
      return 0;
    case handdraw::CommandLine::Action::Record:
      // Drawn off screen: no display is needed, and none is used.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      break;
    case handdraw::CommandLine::Action::OpenWindow:
      break;
  }

  qInstallMessageHandler(startupMessageHandler);
  handdraw::registerApplicationIdentity();
  QApplication app(argc, argv);
  // Started: the toolkit's own messages go out as usual again.
  qInstallMessageHandler(nullptr);

  if (line.action == handdraw::CommandLine::Action::Record) {
    if (const std::string problem = handdraw::recordFigure(line.figure, line.file);
        !problem.empty()) {
      std::fprintf(stderr, "handdraw: %s\n", problem.c_str());
      return 1;
    }
    return 0;
  }

  handdraw::Form1 window(
      {.opsPerSecond = line.opsPerSecond.value_or(handdraw::PenPace::kOpsPerSecond)});
  line.fullScreen ? window.showFullScreen() : window.show();
  return QApplication::exec();
}
