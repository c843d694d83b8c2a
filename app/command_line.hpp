#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/words.hpp"
#include "figures/figures.hpp"

namespace handdraw {

// What the command line asks for. It is read whole before the toolkit
// starts, so that --help, --version and a usage error need no display.
struct CommandLine {
  // UsageError is a misspelt command line (status 2, one line and where
  // to read more);
  // Refused a recording the program cannot make (a file ending it knows no
  // format for: status 2, one line); CannotWrite a recording's file that
  // cannot be written (status 1, one line).
  enum class Action {
    OpenWindow,
    PrintHelp,
    PrintVersion,
    Record,
    Screensaver,
    UsageError,
    Refused,
    CannotWrite
  };
  Action action = Action::OpenWindow;
  // With UsageError and CannotWrite: what is wrong, naming the argument.
  std::string problem;
  // --pace OPS: the pen's pace at start, in drawing operations a second.
  std::optional<std::int64_t> opsPerSecond;
  // --fullscreen: the window opens full screen.
  bool fullScreen = false;
  // --loop: the loop is on from the start.
  bool loop = false;
  // --root or --window-id ID (Screensaver): the X11 window to draw into;
  // nothing for --root.
  std::optional<std::uint32_t> windowId;
  // --picture-only, with a screensaver: the photograph alone, without the
  // labels and the date.
  bool pictureOnly = false;
  // --record FIGURE[,FIGURE...] FILE: the figures to record, one after
  // another, and where: a file name as its bytes stand (its ending says the
  // format), or - for standard output (WebP).
  std::vector<FigureId> figures;
  std::string file;
  // With --record: --scale N (1 to 3), the animation's size; --hold SECONDS,
  // how long the finished picture shows, in milliseconds here; --once.
  int scale = 1;
  std::optional<std::int64_t> holdMs;
  bool once = false;
};

// The program's own options, and the toolkit's (-platform NAME, -display
// DISPLAY, ...) in the forms the toolkit acts on, which are left to it.
// Anything else, an option without its value, or options that do not go
// together, is a usage error.
CommandLine readCommandLine(int argc, const char* const* argv, const Words& words);

// What --help prints.
std::string usage(const Words& words);

// The reader's preferred languages as the environment gives them
// (LANGUAGE's list, then LC_ALL, LC_MESSAGES or LANG), most wanted first.
std::vector<std::string> environmentLanguages();
// What --version prints.
std::string versionLine();

}  // namespace handdraw
