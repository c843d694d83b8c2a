#include "core/animation_part.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_view.hpp"
#include "core/record.hpp"

namespace handdraw {

AnimationPartFigures animationPart(const Session& session, AnimationPart part) {
  const Record& record = session.transport().record();
  const std::vector<Record::Chapter>& chapters = record.chapters();
  const std::int64_t shown = session.transport().shown();
  AnimationPartFigures out;
  if (part == AnimationPart::Timeline) {
    for (const Record::Chapter& chapter : chapters) {
      out.figures.push_back(chapter.figure);
    }
    return out;
  }
  if (chapters.empty()) {
    return out;
  }
  // The figure shown: the last one begun before the moment shown (at a
  // figure's very end, that figure, not the next); at the start, the first.
  const Record::Chapter* shownChapter = record.chapterAt(shown - 1);
  const std::size_t at =
      shownChapter == nullptr ? 0 : static_cast<std::size_t>(shownChapter - chapters.data());
  if (part == AnimationPart::FigureShown) {
    out.figures.push_back(chapters[at].figure);
    return out;
  }
  for (std::size_t i = at; i < chapters.size(); ++i) {
    out.figures.push_back(chapters[i].figure);
  }
  // Before the first figure's first operation is its start.
  out.from = std::max<std::int64_t>(0, shown - chapters[at].start);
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

std::string describeAnimationPart(const Session& session, AnimationPart part) {
  const Words& words = session.words();
  const AnimationPartFigures recorded = animationPart(session, part);
  if (recorded.figures.empty()) {
    return words("时间轴是空的：先画一个图形");
  }
  std::string names;
  for (const FigureId id : recorded.figures) {
    // In quotes, as the program's other words name the figures.
    names +=
        (names.empty() ? "" : words("、")) + "“" + commandName(commandDrawing(id), words) + "”";
  }
  return recorded.from == 0
             ? words("录制 %1", {names})
             : words("录制 %1，从 %2 起", {names, PlayerView::clock(session.transport().shown())});
}

std::int64_t recordingPace(std::int64_t opsPerSecond) {
  if (opsPerSecond <= 0) {
    return Session::kMaxStartingPace;  // drawn at once: as fast as a recording goes
  }
  return std::clamp(opsPerSecond, Session::kSlowestPace, Session::kMaxStartingPace);
}

}  // namespace handdraw
