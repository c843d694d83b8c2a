#pragma once

namespace handdraw {

// Reverse-DNS id used for the desktop entry, the metainfo and the window's
// application id.
inline constexpr const char* kApplicationId = "io.github.torvane.HandDraw";

// Names, version and desktop file of the application, as the toolkit reports
// them. Safe to call before and after the application object exists.
void registerApplicationIdentity();

}  // namespace handdraw
