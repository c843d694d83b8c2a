#pragma once

#include <cstdint>
#include <vector>

namespace handdraw {

// A colour of a picture (0xRRGGBB) and how many pixels have it.
struct ColourCount {
  std::uint32_t rgb;
  std::uint32_t pixels;
};

// Chooses at most `boxes` colours for a picture by median cut: the box of
// colours whose pixels times its widest channel's spread is largest is cut
// at the pixel-weighted median of that channel, until there are `boxes` or
// every box is one colour; each box gives its most common colour (on a
// tie, the lowest), so a plain area keeps its own colour exactly. The
// colours come in ascending order of rgb, and the answer is in the boxes'
// order: the first box, then each box as it was cut off. No colours (or no
// boxes), no answer.
std::vector<std::uint32_t> medianCut(std::vector<ColourCount> colours, int boxes);

}  // namespace handdraw
