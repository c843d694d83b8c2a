#pragma once

namespace handdraw {

// Reverse-DNS id used for the desktop entry, the metainfo and the window's
// application id.
inline constexpr const char* kApplicationId = "io.github.torvane.HandDraw";

// Names, version and desktop file of the application, as the toolkit reports
// them. Called before the application object exists, so the platform
// integration sees the desktop file name from the start.
void registerApplicationIdentity();

}  // namespace handdraw
