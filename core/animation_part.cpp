#include "core/animation_part.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/record.hpp"

namespace handdraw {

AnimationPartFigures animationPart(const Session& session, AnimationPart part) {
  const std::vector<Record::Chapter>& chapters = session.transport().record().chapters();
  const std::int64_t shown = session.transport().shown();
  AnimationPartFigures out;
  if (part == AnimationPart::Timeline) {
    for (const Record::Chapter& chapter : chapters) {
      out.figures.push_back(chapter.figure);
    }
    return out;
  }
  // The figure shown: the last one begun by the moment shown (at a
  // figure's very end, that figure, not the next).
  std::size_t at = 0;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    if (chapters[i].start < shown || (i == 0 && chapters[i].start <= shown)) {
      at = i;
    }
  }
  if (chapters.empty()) {
    return out;
  }
  if (part == AnimationPart::FigureShown) {
    out.figures.push_back(chapters[at].figure);
    return out;
  }
  for (std::size_t i = at; i < chapters.size(); ++i) {
    out.figures.push_back(chapters[i].figure);
  }
  out.from = shown - chapters[at].start;
  return out;
}

std::string_view animationPartName(AnimationPart part) {
  switch (part) {
    case AnimationPart::FigureShown:
      return "时间轴上显示的图形";
    case AnimationPart::FromMomentShown:
      return "从显示的时刻到结尾";
    case AnimationPart::Timeline:
      break;
  }
  return "整个时间轴";
}

}  // namespace handdraw
