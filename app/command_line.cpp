#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "version.hpp"

namespace handdraw {

namespace {

// The toolkit's own options: those that take the next argument as their
// value, and those that stand alone. Each may also be written with two
// dashes, and those with a value as -option=value.
constexpr std::array<std::string_view, 13> kToolkitOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name"};
constexpr std::array<std::string_view, 9> kToolkitOptionsAlone = {
    "reverse",       "widgetcount", "nograb",     "dograb",     "sync",
    "qmljsdebugger", "dialogs",     "fontengine", "testability"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  const auto refuse = [&line](std::string problem) {
    if (line.action != CommandLine::Action::UsageError) {
      line.action = CommandLine::Action::UsageError;
      line.problem = std::move(problem);
    }
  };
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    if (arg == "--version") {
      version = true;
      continue;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      refuse("unexpected argument '" + std::string(arg) + "'");
      continue;
    }
    std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool valueGiven = equals != std::string_view::npos;
    name = name.substr(0, equals);
    if (among(kToolkitOptionsWithValue, name)) {
      if (!valueGiven) {
        if (i + 1 >= argc) {
          refuse("option '" + std::string(arg) + "' needs a value");
        }
        ++i;
      }
    } else if (!among(kToolkitOptionsAlone, name)) {
      refuse("unknown option '" + std::string(arg) + "'");
    }
  }
  // Help and version answer whatever else stands there, as before.
  if (help) {
    line = {CommandLine::Action::PrintHelp, {}};
  } else if (version) {
    line = {CommandLine::Action::PrintVersion, {}};
  }
  return line;
}

std::string usage() {
  return "usage: handdraw [TOOLKIT-OPTION...]\n"
         "       handdraw --help | --version\n"
         "\n"
         "Opens the window of 模拟手工画图: a photograph over which three buttons draw\n"
         "a sketch and two suns point by point; 清除 clears, 退出 ends the program.\n"
         "\n"
         "  --help     print this usage and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "The Qt toolkit's own options (-platform NAME, -display DISPLAY, ...) are\n"
         "understood. See handdraw(1).\n";
}

std::string versionLine() { return std::string("handdraw ") + kVersion + "\n"; }

}  // namespace handdraw
