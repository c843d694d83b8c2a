#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "figures/draw_op.hpp"
#include "figures/figures.hpp"
#include "figures/op_stream.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// What has been drawn since the last clear, as data: each figure's
// operations, and where each figure begins and ends on the drawing's own
// clock, its moments (operations since the last clear).
//
// Only the command runner appends to it. A figure makes the same operations
// every time it is drawn, so each figure's operations are kept once however
// often it is drawn; a debug build checks that they are the same.
class Record {
 public:
  // A figure's stretch of the record: a chapter of the drawing.
  struct Chapter {
    FigureId figure;
    std::int64_t start;
    std::int64_t end;
  };

  // A figure begins at the end: the operations appended next are its own.
  void beginFigure(FigureId id);
  // The figure under way makes its next operation, and the next point.
  // (Inline: they run once for every point drawn.)
  void append(const DrawOp& o) {
    if (extends()) {
      stream_->append(o);
    } else {
      checkRedrawn(o);
    }
    ++chapters_.back().end;
  }
  void appendPoint(float x, float y, Colour colour) {
    if (extends()) {
      stream_->appendPoint(x, y, colour);
    } else {
      checkRedrawn(
          {.kind = OpKind::PSet, .flags = kFlagsColourAbsolute, .x = x, .y = y, .colour = colour});
    }
    ++chapters_.back().end;
  }
  // The figure under way has ended: its operations give back the room
  // they had to grow in.
  void endFigure();
  // The drawing starts over; the figures' operations are kept for the next
  // time they are drawn.
  void clear() {
    chapters_.clear();
    ++clears_;
  }
  // How many times the drawing started over: a reader that saw another
  // number knows its moments no longer hold.
  [[nodiscard]] std::uint64_t clears() const { return clears_; }

  // Operations since the last clear.
  [[nodiscard]] std::int64_t end() const { return chapters_.empty() ? 0 : chapters_.back().end; }
  // The figures since the last clear, the one under way included, in the
  // order they began. A figure that drew nothing has an empty chapter.
  [[nodiscard]] const std::vector<Chapter>& chapters() const { return chapters_; }
  // The chapter a moment lies in: the last one that begins at or before
  // it; nullptr before any.
  [[nodiscard]] const Chapter* chapterAt(std::int64_t moment) const;
  // The last chapter start before a moment (0 if none), and the first after
  // it (end() if none).
  [[nodiscard]] std::int64_t chapterStartBefore(std::int64_t moment) const;
  [[nodiscard]] std::int64_t chapterStartAfter(std::int64_t moment) const;

  // Hands the operations [from, to) to a surface, as the figures made them;
  // the first failing status, or kOk.
  Status draw(Surface& surface, std::int64_t from, std::int64_t to) const;

  // What the record keeps in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const;

 private:
  // The figure under way makes operations it has not made before: its
  // stream grows.
  [[nodiscard]] bool extends() const {
    const Chapter& chapter = chapters_.back();
    return stream_->size() == chapter.end - chapter.start;
  }
  // Drawn before: the figure must make what it made then, or the record
  // would show another drawing than the one on the screen.
  void checkRedrawn([[maybe_unused]] const DrawOp& o) { assert(redrawn_->next() == o); }

  std::vector<Chapter> chapters_;
  std::map<FigureId, OpStream> streams_;
  OpStream* stream_ = nullptr;               // the figure under way's
  std::optional<OpStream::Cursor> redrawn_;  // where it was in what it made before
  std::uint64_t clears_ = 0;
};

}  // namespace handdraw
