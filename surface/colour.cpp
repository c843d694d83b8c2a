#include "colour.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime_error.hpp"

namespace handdraw {

namespace {
constexpr std::array<Colour, 16> kPalette = {
    rgb(0, 0, 0),       rgb(0, 0, 128),     rgb(0, 128, 0),     rgb(0, 128, 128),
    rgb(128, 0, 0),     rgb(128, 0, 128),   rgb(128, 128, 0),   rgb(192, 192, 192),
    rgb(128, 128, 128), rgb(0, 0, 255),     rgb(0, 255, 0),     rgb(0, 255, 255),
    rgb(255, 0, 0),     rgb(255, 0, 255),   rgb(255, 255, 0),   rgb(255, 255, 255),
};
}  // namespace

Colour QBColor(std::int16_t index) {
  if (index < 0 || index >= static_cast<std::int16_t>(kPalette.size())) {
    throw RuntimeError::of(RuntimeError::kInvalidArgument);
  }
  return kPalette[static_cast<std::size_t>(index)];
}

}  // namespace handdraw
