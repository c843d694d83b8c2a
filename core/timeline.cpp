#include "core/timeline.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace handdraw {

Timeline::Timeline(Surface& drawTo, RasterSurface& layer)
    : drawTo_(drawTo), layer_(layer), penAtStart_(layer.penWidth()) {
  fitKept();
}

void Timeline::beginFigure(FigureId id) { segments_.push_back({id, end(), 0}); }

void Timeline::endFigure() {
  if (!segments_.empty()) {
    streams_[segments_.back().figure].close();
  }
}

Status Timeline::DrawWidth(std::int16_t width) { return live(op::DrawWidth(width)); }

Status Timeline::PSet(std::int16_t flags, float x, float y, Colour colour) {
  return live({.kind = OpKind::PSet, .flags = flags, .x = x, .y = y, .colour = colour});
}

Status Timeline::Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) {
  return live({.kind = OpKind::Line,
               .flags = flags,
               .x = x1,
               .y = y1,
               .x2 = x2,
               .y2 = y2,
               .colour = colour});
}

// The figures' circles are whole: start, end and aspect are always 0, as
// apply() hands them on.
Status Timeline::Circle(std::int16_t flags, float x, float y, float radius, Colour colour,
                        float /*start*/, float /*end*/, float /*aspect*/) {
  return live(
      {.kind = OpKind::Circle, .flags = flags, .x = x, .y = y, .radius = radius, .colour = colour});
}

Status Timeline::Cls() {
  const Status status = drawTo_.Cls();
  segments_.clear();
  kept_.clear();  // fitKept keeps the cleared layer
  keptBytes_ = 0;
  spacing_ = kFirstSpacing;
  shown_ = 0;
  penAtStart_ = layer_.penWidth();
  exact_ = true;
  fitKept();
  return status;
}

Status Timeline::live(const DrawOp& o) {
  const Status status = apply(drawTo_, o);
  if (!segments_.empty()) {
    Segment& segment = segments_.back();
    OpStream& stream = streams_[segment.figure];
    if (stream.size() == segment.length) {
      stream.append(o);
    }
    ++segment.length;
    shown_ = end();
    keepIfDue();
  }
  return status;
}

std::int64_t Timeline::end() const {
  return segments_.empty() ? 0 : segments_.back().start + segments_.back().length;
}

std::vector<std::int64_t> Timeline::figureStarts() const {
  std::vector<std::int64_t> starts;
  for (const Segment& s : segments_) {
    if (starts.empty() || starts.back() != s.start) {
      starts.push_back(s.start);
    }
  }
  return starts;
}

std::vector<FigureId> Timeline::figures() const {
  std::vector<FigureId> figures;
  figures.reserve(segments_.size());
  for (const Segment& s : segments_) {
    figures.push_back(s.figure);
  }
  return figures;
}

std::int64_t Timeline::figureStartBefore(std::int64_t moment) const {
  std::int64_t found = 0;
  for (const std::int64_t start : figureStarts()) {
    if (start < moment) {
      found = start;
    }
  }
  return found;
}

std::int64_t Timeline::figureStartAfter(std::int64_t moment) const {
  for (const std::int64_t start : figureStarts()) {
    if (start > moment) {
      return start;
    }
  }
  return end();
}

void Timeline::show(std::int64_t moment) {
  moment = std::clamp<std::int64_t>(moment, 0, end());
  if (moment == shown_ && exact_) {
    return;
  }
  fitKept();
  const auto kept = std::prev(kept_.upper_bound(moment));
  // From the moment shown, when the layer is exact and no kept layer lies
  // between; else from the last layer kept before the moment.
  if (!exact_ || shown_ > moment || shown_ < kept->first) {
    layer_.restore(kept->second);
    shown_ = kept->first;
    exact_ = true;
  }
  drawUpTo(moment);
}

void Timeline::drawUpTo(std::int64_t moment) {
  while (shown_ < moment) {
    const Segment& segment = segmentAt(shown_);
    const std::int64_t next =
        std::min({moment, segment.start + segment.length, (shown_ / spacing_ + 1) * spacing_});
    streams_.at(segment.figure).draw(drawTo_, shown_ - segment.start, next - segment.start);
    shown_ = next;
    keepIfDue();
  }
}

const Timeline::Segment& Timeline::segmentAt(std::int64_t moment) const {
  auto s = std::upper_bound(segments_.begin(), segments_.end(), moment,
                            [](std::int64_t at, const Segment& seg) { return at < seg.start; });
  // Figures that drew nothing begin where the next one does.
  do {
    --s;
  } while (s->start + s->length <= moment);
  return *s;
}

void Timeline::keepIfDue() {
  if (!exact_ || shown_ % spacing_ != 0 || kept_.contains(shown_)) {
    return;
  }
  const auto kept = kept_.emplace(shown_, layer_.snapshot()).first;
  keptBytes_ += kept->second.bytes();
  // Too much kept: every other layer goes, and from now on the spacing is
  // twice as wide. The cleared layer always stays.
  while (keptBytes_ > kKeptBytes && kept_.size() > 1) {
    spacing_ *= 2;
    for (auto k = std::next(kept_.begin()); k != kept_.end();) {
      if (k->first % spacing_ != 0) {
        keptBytes_ -= k->second.bytes();
        k = kept_.erase(k);
      } else {
        ++k;
      }
    }
  }
}

void Timeline::fitKept() {
  // A layer kept at this ratio and at least this size still holds the
  // moment exactly, cropped; any other cannot be put back.
  for (auto k = kept_.begin(); k != kept_.end();) {
    if (layer_.fits(k->second)) {
      ++k;
    } else {
      keptBytes_ -= k->second.bytes();
      k = kept_.erase(k);
    }
  }
  if (!kept_.contains(0)) {
    const auto cleared = kept_.emplace(0, layer_.untouched(penAtStart_)).first;
    keptBytes_ += cleared->second.bytes();
  }
}

void Timeline::layerChanged() {
  // A cleared layer stays cleared whatever is done to it.
  exact_ = exact_ && end() == 0;
  fitKept();
}

void Timeline::layerResized(std::int32_t widthBefore, std::int32_t heightBefore,
                            double ratioBefore) {
  // Cut down at the same ratio, the layer shows the same moment exactly:
  // marks are clipped pixel by pixel. Grown, or at another ratio, it lacks
  // what fell outside, or was drawn at the old ratio.
  const bool cropped = layer_.ratio() == ratioBefore && layer_.width() <= widthBefore &&
                       layer_.height() <= heightBefore;
  exact_ = exact_ && (cropped || end() == 0);
  fitKept();
}

std::size_t Timeline::bytes() const {
  std::size_t total = sizeof(*this) + keptBytes_ + segments_.capacity() * sizeof(Segment);
  for (const auto& [id, stream] : streams_) {
    total += stream.bytes();
  }
  return total;
}

}  // namespace handdraw
