/*
 * Keeps each chapter and one operation stream per figure. beginFigure opens a chapter at end() and
 * points appends at that figure's stream. draw clips a range of moments to each chapter and
 * offsets it into that figure's stream.
 */
#include "core/record.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace handdraw {

void Record::beginFigure(FigureId id) {
  chapters_.push_back({id, end(), end()});
  stream_ = &streams_[id];  // a map's elements stay where they are
  // The cursor starts at the stream's first operation, so a redrawn figure is compared from its
  // beginning.
  redrawn_.emplace(*stream_, 0);
}

void Record::endFigure() {
  if (!chapters_.empty()) {
    streams_[chapters_.back().figure].close();
  }
}

const Record::Chapter* Record::chapterAt(std::int64_t moment) const {
  // Chapters are in start order; with starts 0, 10, 10 and moment 10, this picks the second
  // chapter starting at 10.
  const auto after =
      std::upper_bound(chapters_.begin(), chapters_.end(), moment,
                       [](std::int64_t at, const Chapter& chapter) { return at < chapter.start; });
  return after == chapters_.begin() ? nullptr : &*std::prev(after);
}

std::int64_t Record::chapterStartBefore(std::int64_t moment) const {
  std::int64_t found = 0;
  for (const Chapter& chapter : chapters_) {
    if (chapter.start < moment) {
      found = chapter.start;
    }
  }
  return found;
}

std::int64_t Record::chapterStartAfter(std::int64_t moment) const {
  for (const Chapter& chapter : chapters_) {
    if (chapter.start > moment) {
      return chapter.start;
    }
  }
  return end();
}

Status Record::draw(Surface& surface, std::int64_t from, std::int64_t to) const {
  Status first = kOk;
  for (const Chapter& chapter : chapters_) {
    // From 5 to 20 over a chapter spanning 10 to 30 draws stream operations 0 to 10.
    const std::int64_t a = std::max(from, chapter.start);
    const std::int64_t b = std::min(to, chapter.end);
    if (a < b) {
      const Status status =
          streams_.at(chapter.figure).draw(surface, a - chapter.start, b - chapter.start);
      // Later chapters still draw after a failure.
      if (first == kOk && status < 0) {
        first = status;
      }
    }
  }
  return first;
}

std::size_t Record::bytes() const {
  std::size_t total = sizeof(*this) + chapters_.capacity() * sizeof(Chapter);
  for (const auto& [id, stream] : streams_) {
    total += stream.bytes();
  }
  return total;
}

}  // namespace handdraw
