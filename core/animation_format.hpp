#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/words.hpp"

namespace handdraw {

// The file formats an animation is saved in, told by the file's ending.
enum class AnimationFormat { WebP, Gif, Mp4 };

// The format a file name asks for, by its ending (.webp, .gif, .mp4, in any
// case); nothing for any other. Standard output ("-") has no ending and
// gets WebP, the format the program always wrote.
std::optional<AnimationFormat> animationFormatFor(std::string_view file);
// "webp", "gif" or "mp4": the ending, without its dot.
std::string_view animationEnding(AnimationFormat format);
// The file's media type: image/webp, image/gif, video/mp4.
std::string_view animationMediaType(AnimationFormat format);
// What is wrong with a file name for an animation: its ending names no
// format; empty when it does.
std::string animationFormatProblem(std::string_view file, const Words& words);

}  // namespace handdraw
