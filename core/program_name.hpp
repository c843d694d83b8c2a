#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "core/window_description.hpp"

namespace handdraw {

// The program's name, as its error reports and dialogs are titled: the
// caption's first word.
inline std::string programName() {
  const std::string_view caption = ui::kCaption;
  return std::string(caption.substr(0, caption.find(' ')));
}

// The name a saved picture is offered under, for the local time it was
// taken: 模拟手工画图-20261213-153000.png (or another ending).
inline std::string pictureName(int year, int month, int day, int hour, int minute, int second,
                               std::string_view ending = "png") {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d.", year, month, day, hour, minute,
                second);
  return programName() + stamp + std::string(ending);
}

}  // namespace handdraw
