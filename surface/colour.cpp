/*
 * Holds the 16 colours QBColor looks up, and the out-of-line throw it calls for an index outside 0
 * to 15.
 */
#include "surface/colour.hpp"

#include "surface/runtime_error.hpp"

namespace handdraw::detail {

// Entries are 0x00BBGGRR through rgb: index 9, rgb(0, 0, 255), is 0xFF0000.
const Colour kPalette[16] = {
    rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
    rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
    rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
    rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
};

void rejectPaletteIndex() { throw RuntimeError::of(RuntimeError::kInvalidArgument); }

}  // namespace handdraw::detail
