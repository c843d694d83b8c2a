#include "app/command_line.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/version.hpp"
#include "core/animation_format.hpp"
#include "core/key_label.hpp"
#include "core/program_name.hpp"
#include "core/session.hpp"
#include "core/window_description.hpp"
#include "core/window_number.hpp"
#include "platform/file_writer.hpp"
#include "recorder/animation_recorder.hpp"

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

namespace {

// Reads the arguments one after another, each option with its values; the
// first problem is the one said.
class Reader {
 public:
  Reader(int argc, const char* const* argv, const Words& words)
      : argc_(argc), argv_(argv), words_(words) {}

  CommandLine read() {
    for (next_ = 1; next_ < argc_;) {
      const std::string_view arg = argv_[next_++];
      if (optionsEnded_) {
        operands_.push_back(arg);
      } else {
        readOne(arg);
      }
    }
    readOperands();
    // Help and version answer whatever else stands there.
    if (help_ || version_) {
      line_ = CommandLine{};
      line_.action = help_ ? CommandLine::Action::PrintHelp : CommandLine::Action::PrintVersion;
    } else if (record_ && line_.action != CommandLine::Action::UsageError) {
      checkRecording();
    } else if (!record_ && recordingOption_ != nullptr) {
      refuse(words_("%1 只和 --record 一起用", {recordingOption_}));
    } else if (line_.pictureOnly && !saver_) {
      refuse(words_("--picture-only 只和 --root 或 --window-id 一起用"));
    } else if (saver_ && line_.action != CommandLine::Action::UsageError) {
      // A screensaver draws the loop into a window it does not own, at the
      // described pace unless --pace sets another.
      if (line_.fullScreen) {
        refuse(words_("--root 和 --window-id 不能和 --fullscreen 一起用"));
      } else {
        line_.action = CommandLine::Action::Screensaver;
      }
    }
    return line_;
  }

 private:
  void refuse(std::string problem) {
    if (line_.action != CommandLine::Action::UsageError) {
      line_.action = CommandLine::Action::UsageError;
      line_.problem = std::move(problem);
    }
  }

  void readOne(std::string_view arg) {
    if (arg == "--help" || arg == "-h") {
      help_ = true;
    } else if (arg == "--version") {
      version_ = true;
    } else if (arg == "--record") {
      readRecording();
    } else if (arg == "--fullscreen") {
      once("--fullscreen");
      line_.fullScreen = true;
    } else if (arg == "--loop") {
      once("--loop");
      line_.loop = true;
    } else if (arg == "--picture-only") {
      once("--picture-only");
      line_.pictureOnly = true;
    } else if (arg == "--root" || arg == "-root" || arg == "--window-id" || arg == "-window-id" ||
               arg.starts_with("--window-id=")) {
      readScreensaver(arg);
    } else if (arg == "--pace" || arg.starts_with("--pace=")) {
      readPace(arg);
    } else if (arg == "--scale" || arg.starts_with("--scale=")) {
      readScale(arg);
    } else if (arg == "--hold" || arg.starts_with("--hold=")) {
      readHold(arg);
    } else if (arg == "--once") {
      recordingOption_ = "--once";
      once("--once");
      line_.once = true;
    } else if (arg == "--") {
      optionsEnded_ = true;  // what follows is operands, whatever it looks like
    } else if (arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
    } else {
      readToolkitOption(arg);
    }
  }

  // Each of the program's options says one thing once: a second --scale or
  // --hold is a slip (which one was meant?), not a silent "the last wins".
  void once(std::string_view option) {
    if (std::find(given_.begin(), given_.end(), option) != given_.end()) {
      refuse(words_("选项“%1”给了两次", {option}));
    } else {
      given_.push_back(option);
    }
  }

  // An option's value: after '=' or as the next argument; nothing (and
  // refused) when there is none.
  std::optional<std::string_view> valueOf(std::string_view arg, std::string_view option) {
    if (arg == option) {
      if (next_ >= argc_) {
        refuse(words_("选项“%1”需要一个值", {arg}));
        return std::nullopt;
      }
      return std::string_view(argv_[next_++]);
    }
    return arg.substr(option.size() + 1);
  }

  // --scale N: 1, 2 or 3
  void readScale(std::string_view arg) {
    recordingOption_ = "--scale";
    once("--scale");
    const auto value = valueOf(arg, "--scale");
    if (!value) {
      return;
    }
    if (*value != "1" && *value != "2" && *value != "3") {
      refuse(words_("--scale 要 1、2 或 3，不是“%1”", {*value}));
      return;
    }
    line_.scale = (*value)[0] - '0';
  }

  // --hold SECONDS: 0 to 60, in whole seconds or with up to three decimals
  void readHold(std::string_view arg) {
    recordingOption_ = "--hold";
    once("--hold");
    const auto value = valueOf(arg, "--hold");
    if (!value) {
      return;
    }
    // -0 (and -0.0) is zero, as strtod and every GNU program read it; any
    // other minus is out of range.
    const std::string_view number = value->starts_with('-') ? value->substr(1) : *value;
    const std::size_t dot = number.find('.');
    const std::string_view whole = number.substr(0, dot);
    const std::string_view part =
        dot == std::string_view::npos ? std::string_view() : number.substr(dot + 1);
    std::int64_t seconds = 0;
    std::int64_t thousandths = 0;
    const bool digits =
        !whole.empty() && whole.size() <= 2 && part.size() <= 3 &&
        (dot == std::string_view::npos || !part.empty()) &&
        std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
      std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
      for (std::size_t i = 0; i < 3; ++i) {
        thousandths = thousandths * 10 + (i < part.size() ? part[i] - '0' : 0);
      }
    }
    const std::int64_t ms = seconds * 1000 + thousandths;
    const bool negative = value->starts_with('-') && ms != 0;
    if (!digits || negative || ms > AnimationRecorder::kMaxHoldMs) {
      refuse(words_("--hold 要 0 到 %1 秒，不是“%2”",
                    {std::to_string(AnimationRecorder::kMaxHoldMs / 1000), *value}));
      return;
    }
    line_.holdMs = ms;
  }

  // --record FIGURE[,FIGURE...]; the file is the operand, wherever it
  // stands among the options (--record sketch --scale 2 out.mp4).
  void readRecording() {
    if (next_ >= argc_) {
      refuse(words_("选项“--record”需要一个图形和一个文件"));
      return;
    }
    const std::string_view figure = argv_[next_++];
    if (record_) {
      refuse(words_("选项“--record”给了两次：一次只录一个"));
      return;
    }
    record_ = true;
    for (std::string_view names = figure;;) {
      const std::size_t comma = names.find(',');
      const std::string_view name = names.substr(0, comma);
      if (const auto id = figureIdFromName(name)) {
        line_.figures.push_back(*id);
      } else {
        refuse(words_("--record 画 sketch、radiating 或 scanning，不画“%1”", {name}));
        return;
      }
      if (comma == std::string_view::npos) {
        break;
      }
      names = names.substr(comma + 1);
    }
  }

  // The operands: with --record its one file ("-" for standard output);
  // without it, none.
  void readOperands() {
    if (!record_) {
      if (!operands_.empty()) {
        refuse(words_("意外的参数“%1”", {operands_.front()}));
      }
      return;
    }
    if (operands_.empty()) {
      refuse(words_("选项“--record”需要一个图形和一个文件"));
    } else if (operands_.size() > 1) {
      refuse(words_("意外的参数“%1”", {operands_[1]}));
    } else if (operands_.front().empty()) {
      refuse(words_("--record 要一个文件名，不是空的"));
    } else {
      line_.file = operands_.front();
    }
  }

  // --root, or --window-id ID (decimal, or hexadecimal after 0x, as
  // xwininfo writes it)
  void readScreensaver(std::string_view arg) {
    if (saver_) {
      refuse(words_("--root 和 --window-id 只能给一个，而且只给一次"));
      return;
    }
    saver_ = true;
    if (arg == "--root" || arg == "-root") {
      return;  // also in the spelling of XScreenSaver's own programs
    }
    std::string_view value =
        arg.substr(std::min(arg.size(), std::string_view("--window-id=").size()));
    if (arg == "--window-id" || arg == "-window-id") {
      if (next_ >= argc_) {
        refuse(words_("选项“%1”需要一个值", {arg}));
        return;
      }
      value = argv_[next_++];
    }
    line_.windowId = windowNumber(value);
    if (!line_.windowId) {
      refuse(words_("--window-id 要一个窗口号（如 0x2a00007），不是“%1”", {value}));
    }
  }

  // --pace OPS or --pace=OPS
  void readPace(std::string_view arg) {
    once("--pace");
    std::string_view value = arg.substr(std::min(arg.size(), std::string_view("--pace=").size()));
    if (arg == "--pace") {
      if (next_ >= argc_) {
        refuse(words_("选项“%1”需要一个值", {arg}));
        return;
      }
      value = argv_[next_++];
    }
    std::int64_t pace = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pace);
    if (error != std::errc() || end != value.data() + value.size() ||
        !Session::isStartingPace(pace)) {
      refuse(words_("--pace 要一个从 %1 到 %2 的整数，不是“%3”",
                    {std::to_string(Session::kMinStartingPace),
                     std::to_string(Session::kMaxStartingPace), value}));
      return;
    }
    line_.opsPerSecond = pace;
  }

  // One of the toolkit's options, in a form the toolkit takes, with its
  // value where it has one; anything else is refused.
  void readToolkitOption(std::string_view arg) {
    std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool valueGiven = equals != std::string_view::npos;
    name = name.substr(0, equals);
    platform_ = platform_ || name == "platform";
    if (!among(kToolkitOptionsWithValue, name) && !among(kToolkitOptionsWithValueOrEquals, name)) {
      if (valueGiven || !among(kToolkitOptionsAlone, name)) {
        refuse(words_("未知选项“%1”", {arg}));
      }
    } else if (valueGiven && !among(kToolkitOptionsWithValueOrEquals, name)) {
      refuse(words_("未知选项“%1”（工具包的值跟在空格后面：%2 %3）",
                    {arg, arg.substr(0, arg.find('=')), arg.substr(arg.find('=') + 1)}));
    } else if (!valueGiven) {
      if (next_ >= argc_) {
        refuse(words_("选项“%1”需要一个值", {arg}));
      }
      ++next_;
    }
  }

  // A recording has no window. Its pace is one the keys could set: slower,
  // a figure would take days of frames. A file that cannot be written is
  // no misspelt command line: it is said in one line, and the program
  // fails.
  void checkRecording() {
    if (line_.fullScreen) {
      refuse(words_("--fullscreen 不能和 --record 一起用：录制没有窗口"));
      return;
    }
    if (line_.loop || saver_) {
      refuse(words_("--record 不能和 --loop、--root 或 --window-id 一起用"));
      return;
    }
    // The recording's labels are drawn off screen with the program's own
    // faces; another platform would draw them otherwise, or not at all.
    if (platform_) {
      refuse(words_("--record 自己在屏幕外画：不能和 -platform 一起用"));
      return;
    }
    if (line_.opsPerSecond && *line_.opsPerSecond < Session::kSlowestPace) {
      refuse(
          words_("和 --record 一起时，--pace 要一个从 %1 到 %2 的整数，不是“%3”",
                 {std::to_string(Session::kSlowestPace), std::to_string(Session::kMaxStartingPace),
                  std::to_string(*line_.opsPerSecond)}));
      return;
    }
    if (std::string problem = animationFormatProblem(line_.file, words_); !problem.empty()) {
      line_.action = CommandLine::Action::Refused;
      line_.problem = std::move(problem);
      return;
    }
    line_.action = CommandLine::Action::Record;
    if (std::string problem = FileWriter::problemWith(line_.file, words_); !problem.empty()) {
      line_.action = CommandLine::Action::CannotWrite;
      line_.problem = std::move(problem);
    }
  }

  int argc_;
  const char* const* argv_;
  const Words& words_;
  int next_ = 1;
  CommandLine line_;
  bool help_ = false;
  bool version_ = false;
  bool record_ = false;
  bool saver_ = false;
  bool platform_ = false;                   // the toolkit's -platform was given
  const char* recordingOption_ = nullptr;   // --scale, --hold or --once, if given
  std::vector<std::string_view> given_;     // the options given so far
  std::vector<std::string_view> operands_;  // the arguments that are no option's
  bool optionsEnded_ = false;               // -- was given
};

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv, const Words& words) {
  return Reader(argc, argv, words).read();
}

namespace {

// The columns a terminal gives a text: two for a Chinese character or a
// full-width form, one for any other (an arrow is three bytes in one).
std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80U ? 1 : lead < 0xE0U ? 2 : lead < 0xF0U ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0xFFU >> (length + 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6U) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
    }
    const bool wide = (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF);
    columns += wide ? 2 : 1;
    i += length;
  }
  return columns;
}

}  // namespace

std::string usage(const Words& words) {
  std::string keyList;
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    std::string keys = keyLabels(extra.keys, words);
    const std::size_t shown = columnsOf(keys);
    keys.append(shown < 14 ? 14 - shown : 0, ' ');
    keyList += "  " + keys + "  " + words(extra.text) + "\n";
  }
  const auto number = [](std::int64_t n) { return std::to_string(n); };
  return words.text(
      "usage", {programName(), number(Session::kMinStartingPace), number(Session::kMaxStartingPace),
                number(PenPace::kOpsPerSecond), number(Session::kSlowestPace), keyList});
}

std::vector<std::string> environmentLanguages() {
  std::vector<std::string> preferred;
  // LANGUAGE lists languages for messages, most wanted first; then the
  // locale that decides them.
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      preferred.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      preferred.emplace_back(value);
      break;
    }
  }
  return preferred;
}

std::string versionLine() { return std::string("handdraw ") + kVersion + "\n"; }

}  // namespace handdraw
