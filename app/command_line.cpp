#include "app/command_line.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/version.hpp"
#include "core/file_writer.hpp"
#include "core/session.hpp"
#include "core/window_description.hpp"

namespace handdraw {

namespace {

// The toolkit's own options, in the forms it takes them: each with one dash
// or two, the value as the next argument. Only style, stylesheet and
// qmljsdebugger take theirs after '=' too. (display, geometry, title, icon,
// visual and name are X11's.) Anything else that looks like one, -sync or
// -platform=xcb say, the toolkit would pass over without a word.
constexpr std::array<std::string_view, 14> kToolkitOptionsWithValue = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "qwindowicon",
    "qwindowtitle",    "session",
    "display",         "geometry",
    "title",           "icon",
    "visual",          "name"};
constexpr std::array<std::string_view, 3> kToolkitOptionsWithValueOrEquals = {"style", "stylesheet",
                                                                              "qmljsdebugger"};
constexpr std::array<std::string_view, 5> kToolkitOptionsAlone = {
    "reverse", "widgetcount", "nograb", "dograb", "testability"};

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
  bool record = false;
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
    if (arg == "--record") {
      if (i + 2 >= argc) {
        refuse("option '--record' needs a figure and a file");
        break;
      }
      const std::string_view figure = argv[++i];
      line.file = argv[++i];
      if (record) {
        refuse("option '--record' given twice: one recording at a time");
        continue;
      }
      record = true;
      if (const auto id = figureIdFromName(figure)) {
        line.figure = *id;
      } else {
        refuse("--record draws sketch, radiating or scanning, not '" + std::string(figure) + "'");
      }
      continue;
    }
    if (arg == "--fullscreen") {
      line.fullScreen = true;
      continue;
    }
    if (arg == "--pace" || arg.starts_with("--pace=")) {
      std::string_view value;
      if (arg == "--pace") {
        if (i + 1 >= argc) {
          refuse("option '--pace' needs a value");
          continue;
        }
        value = argv[++i];
      } else {
        value = arg.substr(std::string_view("--pace=").size());
      }
      std::int64_t pace = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pace);
      if (error != std::errc() || end != value.data() + value.size() ||
          !Session::isStartingPace(pace)) {
        refuse("--pace takes a whole number from " + std::to_string(Session::kMinStartingPace) +
               " to " + std::to_string(Session::kMaxStartingPace) + ", not '" + std::string(value) +
               "'");
        continue;
      }
      line.opsPerSecond = pace;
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
    if (among(kToolkitOptionsWithValue, name) || among(kToolkitOptionsWithValueOrEquals, name)) {
      if (valueGiven && !among(kToolkitOptionsWithValueOrEquals, name)) {
        refuse("unknown option '" + std::string(arg) +
               "' (the toolkit takes its value after a space: " +
               std::string(arg.substr(0, arg.find('='))) + " " +
               std::string(arg.substr(arg.find('=') + 1)) + ")");
      } else if (!valueGiven) {
        if (i + 1 >= argc) {
          refuse("option '" + std::string(arg) + "' needs a value");
        }
        ++i;
      }
    } else if (valueGiven || !among(kToolkitOptionsAlone, name)) {
      refuse("unknown option '" + std::string(arg) + "'");
    }
  }
  // Help and version answer whatever else stands there, as before.
  if (help || version) {
    line = CommandLine{};
    line.action = help ? CommandLine::Action::PrintHelp : CommandLine::Action::PrintVersion;
    return line;
  }
  if (!record || line.action == CommandLine::Action::UsageError) {
    return line;
  }
  // A recording has no window. Its pace is one the keys could set: slower,
  // a figure would take days of frames.
  if (line.fullScreen) {
    refuse("--fullscreen does not go with --record: a recording has no window");
    return line;
  }
  if (line.opsPerSecond && *line.opsPerSecond < Session::kSlowestPace) {
    refuse("--pace with --record takes a whole number from " +
           std::to_string(Session::kSlowestPace) + " to " +
           std::to_string(Session::kMaxStartingPace) + ", not '" +
           std::to_string(*line.opsPerSecond) + "'");
    return line;
  }
  line.action = CommandLine::Action::Record;
  // A file that cannot be written is no misspelt command line: it is said
  // in one line, and the program fails.
  if (line.file != "-") {
    if (std::string problem = FileWriter::problemWith(line.file); !problem.empty()) {
      line.action = CommandLine::Action::CannotWrite;
      line.problem = std::move(problem);
    }
  }
  return line;
}

std::string usage() {
  const auto number = [](std::int64_t n) { return std::to_string(n); };
  std::string text =
      "usage: handdraw [--pace OPS] [--fullscreen] [TOOLKIT-OPTION...]\n"
      "       handdraw [--pace OPS] --record FIGURE FILE\n"
      "       handdraw --help | --version\n"
      "\n"
      "Opens the window of " +
      Session::programName() +
      ": a photograph over which three buttons draw\n"
      "a sketch and two suns point by point; 清除 clears, 退出 ends the program.\n"
      "\n"
      "  --pace OPS    the pen's pace at start, in drawing operations a second\n"
      "                (" +
      number(Session::kMinStartingPace) + " to " + number(Session::kMaxStartingPace) + "; " +
      number(PenPace::kOpsPerSecond) +
      " unless given)\n"
      "  --fullscreen  open the window full screen\n"
      "  --record FIGURE FILE\n"
      "                write an animated WebP of FIGURE (sketch, radiating or\n"
      "                scanning) being drawn at the pen's pace (--pace from\n"
      "                " +
      number(Session::kSlowestPace) +
      " on), 30 frames a second, to FILE, or to standard\n"
      "                output for -; needs no display\n"
      "  --help        print this usage and exit\n"
      "  --version     print the version and exit\n"
      "\n"
      "In the window (a right click lists the same):\n";
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    std::string keys;
    for (const std::string_view key : extra.keys) {
      if (!key.empty()) {
        keys += (keys.empty() ? "" : ", ") + std::string(key);
      }
    }
    keys.resize(std::max<std::size_t>(keys.size(), 14), ' ');
    text += "  " + keys + "  " + std::string(extra.text) + "\n";
  }
  return text +
         "\n"
         "The Qt toolkit's own options are understood in the forms it takes them\n"
         "(-platform NAME, -display DISPLAY, ...). See handdraw(1).\n";
}

std::string versionLine() { return std::string("handdraw ") + kVersion + "\n"; }

}  // namespace handdraw
