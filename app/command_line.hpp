#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "figures/figures.hpp"

namespace handdraw {

// What the command line asks for. It is read whole before the toolkit
// starts, so that --help, --version and a usage error need no display.
struct CommandLine {
  enum class Action { OpenWindow, PrintHelp, PrintVersion, Record, UsageError };
  Action action = Action::OpenWindow;
  // With UsageError: what is wrong, naming the argument.
  std::string problem;
  // --pace OPS: the pen's pace at start, in drawing operations a second.
  std::optional<std::int64_t> opsPerSecond;
  // --fullscreen: the window opens full screen.
  bool fullScreen = false;
  // --record FIGURE FILE: the figure to record, and where.
  FigureId figure = FigureId::Sketch;
  std::string file;
};

// The program's own options, and the toolkit's (-platform NAME, -display
// DISPLAY, ...), which are left for the toolkit to act on. Anything else, or
// an option without its value, is a usage error.
CommandLine readCommandLine(int argc, const char* const* argv);

// Whether a file can be written at this path: a file is made in its folder
// and removed again. Returns what is wrong, or nothing.
std::string checkWritable(const std::string& file);

// What --help prints, and what a usage error prints after its problem.
std::string usage();
// What --version prints.
std::string versionLine();

}  // namespace handdraw
