#pragma once

#include <QString>
#include <string_view>

namespace handdraw {

// The core's UTF-8 text as the toolkit's.
inline QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace handdraw
