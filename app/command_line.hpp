#pragma once

#include <string>

namespace handdraw {

// What the command line asks for, before the toolkit has seen it.
struct CommandLine {
  enum class Action { OpenWindow, PrintHelp, PrintVersion };
  Action action = Action::OpenWindow;
};

// --help and --version are answered without a display, so they are looked
// for before the toolkit starts.
CommandLine readCommandLine(int argc, const char* const* argv);

// What --help prints.
std::string usage();
// What --version prints.
std::string versionLine();

}  // namespace handdraw
