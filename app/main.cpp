// The program's entry point: answers --help and --version, builds the window
// and runs the event loop until the program ends.

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_identity.hpp"
#include "app/command_line.hpp"
#include "app/form1.hpp"
#include "app/recording.hpp"

namespace {

// Until the window system is reached, the toolkit's complaints are held back
// and a failure to start comes out as one line and exit status 1, not an
// abort with a core dump.
QByteArray firstStartupWarning;

// Why the window could not be opened, in one line, from what the toolkit
// said: its first warning and its last word.
QByteArray whyNoWindow(const QString& fatal) {
  const QByteArray& first = firstStartupWarning;
  // -platform NAME, or QT_QPA_PLATFORM, names no platform there is.
  const QByteArray unknown = "Could not find the Qt platform plugin \"";
  if (const qsizetype at = first.indexOf(unknown); at >= 0) {
    const qsizetype start = at + unknown.size();
    const QByteArray name = first.mid(start, first.indexOf('"', start) - start);
    const QString available = QStringLiteral("Available platform plugins are: ");
    const qsizetype list = fatal.indexOf(available);
    QByteArray reason = "no platform named '" + name + "'";
    if (list >= 0) {
      reason += " (there are: " +
                fatal.mid(list + available.size()).section(QLatin1Char('\n'), 0, 0).toLocal8Bit();
      reason.replace(reason.size() - 1, 1, ")");  // its full stop
    }
    return reason;
  }
  if (first.contains("could not connect to display") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    return "no display (DISPLAY is not set)";
  }
  if (first.contains("wl_display") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return "no Wayland display (WAYLAND_DISPLAY is not set)";
  }
  return first.isEmpty() ? fatal.section(QLatin1Char('\n'), 0, 0).toLocal8Bit() : first;
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext& /*context*/,
                           const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "handdraw: cannot open the window: %s\n",
                 whyNoWindow(message).trimmed().constData());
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
    case handdraw::CommandLine::Action::CannotWrite:
      std::fprintf(stderr, "handdraw: %s\n", line.problem.c_str());
      return 1;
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
    if (const std::string problem = handdraw::recordFigure(
            line.figure, line.file, line.opsPerSecond.value_or(handdraw::PenPace::kOpsPerSecond));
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
