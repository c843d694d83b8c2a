#pragma once

#include <QColor>
#include <QString>
#include <string_view>

#include "surface/colour.hpp"

namespace handdraw {

// The core's UTF-8 text as the toolkit's.
inline QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// One of the program's colours as the toolkit's.
inline QColor toQColor(Colour c) { return {redOf(c), greenOf(c), blueOf(c)}; }

}  // namespace handdraw
