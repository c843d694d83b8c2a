#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawing/drawing.hpp"

namespace handdraw {

// An SVG document read into a drawing, or why it cannot be.
struct SvgReading {
  std::optional<Drawing> drawing;
  std::string error;  // empty when there is a drawing
};

// Reads an SVG 1.1 document's static content. It never opens anything but
// the text it is given: no external entity, file or URL is fetched, and the
// XML parser expands only the character references and the five entities
// XML defines. What it cannot draw it skips and names in
// Drawing::skipped; a document that is not SVG, or is malformed or cut
// short, gives no drawing and an error in words.
SvgReading readSvg(std::string_view text);

}  // namespace handdraw
