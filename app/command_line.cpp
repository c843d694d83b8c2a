#include "command_line.hpp"

#include <string>
#include <string_view>

#include "version.hpp"

namespace handdraw {

CommandLine readCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      return {CommandLine::Action::PrintHelp};
    }
    if (arg == "--version") {
      return {CommandLine::Action::PrintVersion};
    }
  }
  return {};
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
