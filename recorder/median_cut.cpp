/*
 * Reduces a list of colour counts to at most `boxes` colours. The colours stay in one vector, and
 * each box is a range of it. Cutting a box sorts its range along its widest channel and splits it
 * into two adjacent ranges: the lower part stays in place and the upper part is appended. The loop
 * stops at the box count, or when no box of two or more colours has a nonzero weight.
 */
#include "recorder/median_cut.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace handdraw {

namespace {

// Channel 0 is red, 1 is green and 2 is blue, by shifts of 16, 8 and 0.
int channel(std::uint32_t rgb, int which) {
  return static_cast<int>((rgb >> (16U - 8U * static_cast<unsigned>(which))) & 0xFFU);
}

}  // namespace

std::vector<std::uint32_t> medianCut(std::vector<ColourCount> colours, int boxes) {
  if (colours.empty() || boxes < 1) {
    return {};
  }
  struct Box {
    std::size_t begin;
    std::size_t end;
  };
  // Returns the largest max-minus-min range over the three channels and writes its channel to
  // widest; on a tie the first channel, in the order red, green, blue, is kept.
  const auto spread = [&colours](const Box& box, int& widest) {
    int best = -1;
    for (int c = 0; c < 3; ++c) {
      int low = 255;
      int high = 0;
      for (std::size_t i = box.begin; i < box.end; ++i) {
        low = std::min(low, channel(colours[i].rgb, c));
        high = std::max(high, channel(colours[i].rgb, c));
      }
      if (high - low > best) {
        best = high - low;
        widest = c;
      }
    }
    return best;
  };
  const auto pixelsIn = [&colours](const Box& box) {
    std::uint64_t n = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      n += colours[i].pixels;
    }
    return n;
  };
  std::vector<Box> all = {{0, colours.size()}};
  while (static_cast<int>(all.size()) < boxes) {
    std::size_t chosen = all.size();
    std::uint64_t most = 0;
    int along = 0;
    for (std::size_t b = 0; b < all.size(); ++b) {
      int widest = 0;
      // The weight is computed in 64 bits, because a pixel count times a spread of up to 255 can
      // pass 32 bits.
      const auto weight = pixelsIn(all[b]) * static_cast<std::uint64_t>(spread(all[b], widest));
      // A box holding a single colour is never chosen, and the strict comparison keeps the
      // earliest box on a tie.
      if (all[b].end - all[b].begin > 1 && weight > most) {
        most = weight;
        chosen = b;
        along = widest;
      }
    }
    if (chosen == all.size()) {
      break;  // every box is one colour
    }
    Box& box = all[chosen];
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
    // Ties along the channel are broken by rgb, so the order, and with it the cut, does not depend
    // on how the sort places equal elements.
    std::sort(first, last, [along](const ColourCount& a, const ColourCount& b) {
      const int ca = channel(a.rgb, along);
      const int cb = channel(b.rgb, along);
      return ca != cb ? ca < cb : a.rgb < b.rgb;
    });
    // The cut walks while the next colour's pixels still fit within half, and it always leaves at
    // least one colour on each side. For example, with counts 5, 1, 1 and 1 the half is 4; 5 is
    // over 4 at once, so cut stays at begin and is raised to begin+1, giving {5} and {1, 1, 1}.
    const std::uint64_t half = pixelsIn(box) / 2;
    std::uint64_t seen = 0;
    std::size_t cut = box.begin;
    while (cut + 1 < box.end && seen + colours[cut].pixels <= half) {
      seen += colours[cut].pixels;
      ++cut;
    }
    cut = std::max(cut, box.begin + 1);
    const Box upper{cut, box.end};
    // box is a reference into all, so its end is changed before push_back can reallocate the
    // vector.
    box.end = cut;
    all.push_back(upper);
  }
  std::vector<std::uint32_t> chosenColours;
  for (const Box& box : all) {
    const auto most =
        std::max_element(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
                         colours.begin() + static_cast<std::ptrdiff_t>(box.end),
                         [](const ColourCount& a, const ColourCount& b) {
                           return a.pixels != b.pixels ? a.pixels < b.pixels : a.rgb > b.rgb;
                         });
    chosenColours.push_back(most->rgb);
  }
  return chosenColours;
}

}  // namespace handdraw
