#pragma once

#include <cstdint>

namespace handdraw {

// 0x00BBGGRR: red in the lowest byte, top byte always 0.
using Colour = std::uint32_t;

constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8U) | (static_cast<Colour>(b) << 16U);
}
constexpr std::uint8_t redOf(Colour c) { return static_cast<std::uint8_t>(c & 0xFFU); }
constexpr std::uint8_t greenOf(Colour c) { return static_cast<std::uint8_t>((c >> 8U) & 0xFFU); }
constexpr std::uint8_t blueOf(Colour c) { return static_cast<std::uint8_t>((c >> 16U) & 0xFFU); }

namespace detail {
extern const Colour kPalette[16];
[[noreturn]] void rejectPaletteIndex();
}  // namespace detail

// The fixed 16-colour palette. Raises the invalid-argument error for an index
// outside 0 to 15. Inline: the figures ask for a colour with every point.
inline Colour QBColor(std::int16_t index) {
  if (index < 0 || index > 15) [[unlikely]] {
    detail::rejectPaletteIndex();
  }
  return detail::kPalette[index];
}

}  // namespace handdraw
