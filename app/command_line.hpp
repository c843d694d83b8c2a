#pragma once

#include <string>

namespace handdraw {

// What the command line asks for. It is read whole before the toolkit
// starts, so that --help, --version and a usage error need no display.
struct CommandLine {
  enum class Action { OpenWindow, PrintHelp, PrintVersion, UsageError };
  Action action = Action::OpenWindow;
  // With UsageError: what is wrong, naming the argument.
  std::string problem;
};

// The program's own options, and the toolkit's (-platform NAME, -display
// DISPLAY, ...), which are left for the toolkit to act on. Anything else, or
// an option without its value, is a usage error.
CommandLine readCommandLine(int argc, const char* const* argv);

// What --help prints, and what a usage error prints after its problem.
std::string usage();
// What --version prints.
std::string versionLine();

}  // namespace handdraw
