#pragma once

// The program as the page runs it: one session, started afresh whenever the
// page (or, in the test build, a test) asks.

#include <algorithm>

#include "figures/figures.hpp"
#include "session.hpp"
#include "window_description.hpp"

namespace handdraw::web {

// The page shows everything at once: the figures' whole reach and every
// control. In pixels of the layout.
struct PageSize {
  int width;
  int height;
};
constexpr PageSize pageSize() {
  int width = static_cast<int>(kReachWidthTwips);
  int height = static_cast<int>(kReachHeightTwips);
  for (const ui::Control& c : ui::kControls) {
    width = std::max(width, c.left + c.width);
    height = std::max(height, c.top + c.height);
  }
  return {ui::px(width), ui::px(height)};
}

// Starts the program afresh on a layer for the device pixel ratio.
void start(double ratio, Session::Options options);
Session& session();

}  // namespace handdraw::web
