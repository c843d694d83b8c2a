#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.hpp"
#include "figures/figures.hpp"

namespace handdraw {

// The part of the drawing a viewer saves as an animation, as both faces
// offer it: the whole timeline since the last clear, the figure the
// timeline shows, or from the moment shown to the end. Figures that only
// wait are never part of it.
enum class AnimationPart : std::uint8_t { Timeline, FigureShown, FromMomentShown };

// What a recorder draws for a part: the figures, whole, one after another,
// and the moment (operations into them) the animation starts at.
struct AnimationPartFigures {
  std::vector<FigureId> figures;
  std::int64_t from = 0;
};

AnimationPartFigures animationPart(const Session& session, AnimationPart part);

// What the save dialogs call each part, in Chinese (the catalogue's key).
std::string_view animationPartName(AnimationPart part);

// What the save dialogs say a part records: its figures by their buttons'
// captions, in order, and the moment it starts at when that is not their
// start; or that there is nothing to record.
std::string describeAnimationPart(const Session& session, AnimationPart part);

// The pace a recording takes for a pen's pace: the pen's, within the paces
// a recording is made at (a pen that draws at once, or slower than the
// keys allow, records at the nearest: the fastest, or the slowest).
std::int64_t recordingPace(std::int64_t opsPerSecond);

}  // namespace handdraw
