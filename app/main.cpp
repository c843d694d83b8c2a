// The program's entry point: answers --help and --version, builds the window
// and runs the event loop until the program ends.

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "app_identity.hpp"
#include "command_line.hpp"
#include "form1.hpp"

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
  switch (handdraw::readCommandLine(argc, argv).action) {
    case handdraw::CommandLine::Action::PrintHelp:
      std::fputs(handdraw::usage().c_str(), stdout);
      return 0;
    case handdraw::CommandLine::Action::PrintVersion:
      std::fputs(handdraw::versionLine().c_str(), stdout);
      return 0;
    case handdraw::CommandLine::Action::OpenWindow:
      break;
  }

  qInstallMessageHandler(startupMessageHandler);
  handdraw::registerApplicationIdentity();
  QApplication app(argc, argv);
  // Started: the toolkit's own messages go out as usual again.
  qInstallMessageHandler(nullptr);

  // The toolkit took out the options it understood; whatever is left is not
  // the program's either.
  if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
    std::fprintf(stderr, "handdraw: unknown argument '%s' (see handdraw --help)\n",
                 rest.first().toLocal8Bit().constData());
    return 2;
  }

  handdraw::Form1 window;
  window.show();
  return QApplication::exec();
}
