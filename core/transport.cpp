#include "core/transport.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "figures/figures.hpp"

namespace handdraw {

Transport::Transport(Record& record, RasterSurface& layer, Surface& drawTo, Producer& producer)
    : record_(record),
      layer_(layer),
      drawTo_(drawTo),
      producer_(producer),
      clears_(record.clears()),
      penAtStart_(layer.penWidth()) {
  fitKept();
}

void Transport::play(Clock::time_point now) {
  // Through the record chapter by chapter, then the figure under way; a
  // figure that ends there lets the next one begin at the pace, from now.
  while (!paused_) {
    const std::int64_t due = pace_.due(now);
    if (due <= shown_) {
      return;
    }
    const bool live = !behind();
    if (advance(due - shown_, now) == 0 || live) {
      return;
    }
  }
}

std::int64_t Transport::advance(std::int64_t operations, Clock::time_point now) {
  const std::int64_t from = shown_;
  if (behind()) {
    // To the end of the chapter shown at most; on into the producer's
    // figure only when that chapter is the figure under way.
    const std::int64_t chapterEnd = record_.chapterStartAfter(shown_);
    const bool underWay =
        producer_.drawing() && record_.chapterAt(shown_) == &record_.chapters().back();
    show(shown_ + std::min(operations, chapterEnd - shown_));
    operations -= shown_ - from;
    if (behind() || !underWay) {
      startWaiting(now);
      return shown_ - from;
    }
  }
  const std::int64_t drawn = (shown_ - from) + produce(operations);
  startWaiting(now);
  return drawn;
}

std::int64_t Transport::produce(std::int64_t operations) {
  std::int64_t drawn = 0;
  while (drawn < operations && producer_.drawing()) {
    // Stops at each moment a layer is kept.
    const std::int64_t room = (shown_ / spacing_ + 1) * spacing_ - shown_;
    const std::int64_t ran = producer_.produce(std::min(operations - drawn, room));
    drawn += ran;
    shown_ = record_.end();
    keepIfDue();
    if (ran == 0) {
      break;
    }
  }
  return drawn;
}

void Transport::startWaiting(Clock::time_point now) {
  if (behind() || producer_.drawing()) {
    return;
  }
  producer_.startWaiting();
  if (record_.clears() != clears_) {
    startOver();
  }
  pace_.start(now, shown_);
}

void Transport::seek(std::int64_t moment, Clock::time_point now) {
  const bool drawing = penMoves();
  show(moment);
  paused_ = !drawing;
  if (drawing) {
    pace_.start(now, shown_);
  }
  startWaiting(now);
}

void Transport::toEnd(Clock::time_point now) {
  show(end());
  setPaused(false, now);
  startWaiting(now);
}

void Transport::setPaused(bool paused, Clock::time_point now) {
  if (paused_ && !paused) {
    pace_.start(now, shown_);
  }
  paused_ = paused;
}

void Transport::setOpsPerSecond(std::int64_t opsPerSecond, Clock::time_point now) {
  pace_ = PenPace(opsPerSecond);
  pace_.start(now, shown_);
}

void Transport::show(std::int64_t moment) {
  sharp_.reset();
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

void Transport::showAgain() {
  fitKept();
  // From the last layer kept at or before the moment shown, at this size
  // and ratio (the cleared layer at least).
  const auto kept = std::prev(kept_.upper_bound(shown_));
  sharp_ = std::make_unique<RasterSurface>(layer_.width(), layer_.height(), layer_.ratio());
  sharp_->restore(kept->second);
  sharpAt_ = kept->first;
  sharpen(0);
}

std::int64_t Transport::sharpen(std::int64_t operations) {
  if (!sharp_) {
    return 0;
  }
  // The pen may have gone on meanwhile: the moment shown is where it is now.
  const std::int64_t to = std::min(shown_, sharpAt_ + operations);
  record_.draw(*sharp_, sharpAt_, to);
  const std::int64_t drawn = to - sharpAt_;
  sharpAt_ = to;
  if (sharpAt_ == shown_) {
    layer_.take(std::move(*sharp_));
    sharp_.reset();
    exact_ = true;
  }
  return drawn;
}

void Transport::drawUpTo(std::int64_t moment) {
  while (shown_ < moment) {
    const std::int64_t next = std::min(moment, (shown_ / spacing_ + 1) * spacing_);
    record_.draw(drawTo_, shown_, next);
    shown_ = next;
    keepIfDue();
  }
}

std::unique_ptr<RasterSurface> Transport::pictureAt(std::int64_t moment) const {
  moment = std::clamp<std::int64_t>(moment, 0, end());
  auto made = std::make_unique<RasterSurface>(layer_.width(), layer_.height(), layer_.ratio());
  RasterSurface& picture = *made;
  // The last kept layer before the moment that fits this size and ratio;
  // the cleared layer when none does.
  auto kept = std::make_reverse_iterator(kept_.upper_bound(moment));
  while (kept != kept_.rend() && !picture.fits(kept->second)) {
    ++kept;
  }
  std::int64_t from = 0;
  if (kept != kept_.rend()) {
    picture.restore(kept->second);
    from = kept->first;
  } else {
    picture.restore(picture.untouched(penAtStart_));
  }
  record_.draw(picture, from, moment);
  picture.takeDirty();
  return made;
}

std::unique_ptr<RasterSurface> Transport::pictureAt(std::int64_t moment, double ratio) const {
  if (ratio == layer_.ratio()) {
    return pictureAt(moment);
  }
  const LayerSize reach = reachAt(ratio);
  auto made = std::make_unique<RasterSurface>(reach.width, reach.height, ratio);
  made->restore(made->untouched(penAtStart_));
  record_.draw(*made, 0, std::clamp<std::int64_t>(moment, 0, end()));
  made->takeDirty();
  return made;
}

void Transport::startOver() {
  sharp_.reset();
  clears_ = record_.clears();
  kept_.clear();  // fitKept keeps the cleared layer
  keptBytes_ = 0;
  spacing_ = kFirstSpacing;
  shown_ = 0;
  penAtStart_ = layer_.penWidth();
  exact_ = true;
  fitKept();
}

void Transport::keepIfDue() {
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

void Transport::fitKept() {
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

void Transport::layerChanged() {
  // A cleared layer stays cleared whatever is done to it.
  exact_ = exact_ && end() == 0;
  fitKept();
}

void Transport::layerResized(std::int32_t widthBefore, std::int32_t heightBefore,
                             double ratioBefore) {
  // Cut down at the same ratio, the layer shows the same moment exactly:
  // marks are clipped pixel by pixel. Grown, or at another ratio, it lacks
  // what fell outside, or was drawn at the old ratio.
  const bool cropped = layer_.ratio() == ratioBefore && layer_.width() <= widthBefore &&
                       layer_.height() <= heightBefore;
  exact_ = exact_ && (cropped || end() == 0);
  sharp_.reset();
  fitKept();
}

std::size_t Transport::bytes() const { return sizeof(*this) + keptBytes_ + record_.bytes(); }

}  // namespace handdraw
