/*
 * Maps each animation format to its file ending and media type through one constant table, and
 * tells a format from a file name's ending. Lookups by format search that table, and
 * animationFormatProblem turns a failed lookup by name into a message for the user.
 */
#include "core/animation_format.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace handdraw {

namespace {

struct Known {
  AnimationFormat format;
  std::string_view ending;
  std::string_view mediaType;
};
constexpr std::array<Known, 3> kKnown = {{{AnimationFormat::WebP, "webp", "image/webp"},
                                          {AnimationFormat::Gif, "gif", "image/gif"},
                                          {AnimationFormat::Mp4, "mp4", "video/mp4"}}};

// The find_if result is dereferenced unchecked, so every AnimationFormat value needs an entry in
// kKnown.
const Known& known(AnimationFormat format) {
  return *std::find_if(kKnown.begin(), kKnown.end(),
                       [format](const Known& k) { return k.format == format; });
}

}  // namespace

std::optional<AnimationFormat> animationFormatFor(std::string_view file) {
  if (file == "-") {
    return AnimationFormat::WebP;
  }
  const std::size_t dot = file.rfind('.');
  const std::size_t slash = file.rfind('/');
  // A dot before the last slash belongs to a directory, so "dir.v1/out" has no ending; for
  // "a/b.gif", dot 3 lies after slash 1.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  const std::string_view ending = file.substr(dot + 1);
  for (const Known& k : kKnown) {
    // Only the file's characters are lowered, so the table's endings must stay lowercase;
    // "OUT.GIF" matches "gif".
    if (std::equal(
            ending.begin(), ending.end(), k.ending.begin(), k.ending.end(),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
      return k.format;
    }
  }
  return std::nullopt;
}

std::string_view animationEnding(AnimationFormat format) { return known(format).ending; }

std::string_view animationMediaType(AnimationFormat format) { return known(format).mediaType; }

std::string animationFormatProblem(std::string_view file, const Words& words) {
  return animationFormatFor(file) ? std::string()
                                  : words("动画存成 .webp、.gif 或 .mp4，不存成“%1”", {file});
}

}  // namespace handdraw
