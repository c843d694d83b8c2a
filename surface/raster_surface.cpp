/*
 * Keeps the drawing layer as one row-major vector of 0xAARRGGBB words, where 0 means untouched,
 * and turns each drawing call into rectangle fills clipped to the area. PSet and a Circle of zero
 * radius stamp the cached dot shape, Line draws four pen-wide bars, and Circle tests each pixel
 * near its ring. Every mark those calls make goes through fillRect, which clips and grows the
 * dirty box that takeDirty hands out and resets. Whenever the pen width or the ratio changes, dot_
 * is rebuilt so stamps stay devicePen() wide. Snapshots pack the vector as runs, and restore
 * unpacks them row by row.
 */
#include "surface/raster_surface.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace handdraw {

namespace {
// Widened to size_t before multiplying, so a large area cannot overflow 32-bit arithmetic.
std::size_t indexOf(std::int32_t x, std::int32_t y, std::int32_t width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}
std::size_t areaOf(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}
}  // namespace

// Negative sizes become an empty area. dot_ is built last, and penWidth_ is declared before it, so
// devicePen() reads initialised members.
RasterSurface::RasterSurface(std::int32_t width, std::int32_t height, double ratio)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      ratio_(ratio),
      pixels_(areaOf(width_, height_), kUntouched),
      dot_(dotShape(devicePen())) {}

Status RasterSurface::DrawWidth(std::int16_t width) {
  if (width < 1) {
    return kBadPenWidth;
  }
  // Only a real change rebuilds the dot, since dotShape builds one row per device pixel.
  if (width != penWidth_) {
    penWidth_ = width;
    dot_ = dotShape(devicePen());
  }
  return kOk;
}

Status RasterSurface::PSet(std::int16_t flags, float x, float y, Colour colour) {
  // Only the one call form the program makes is accepted; any other flags word fails and draws
  // nothing.
  if (flags != kFlagsColourAbsolute) {
    return kBadArgument;
  }
  stampDot(x, y, colour);
  return kOk;
}

Status RasterSurface::Line(std::int16_t flags, float x1, float y1, float x2, float y2,
                           Colour colour) {
  if (flags != kFlagsBox) {
    return kBadArgument;
  }
  const std::int32_t w = devicePen();
  // Each corner is snapped to where a pen-wide mark centred on it starts, so box edges land on the
  // pixels a dot there would. At ratio 1 and pen 2, x = 150 twips is p = 10 and the bar starts at
  // floor(10.5) - 1 = 9, covering pixels 9 and 10.
  const auto left = markStart(std::min(x1, x2), w, ratio_);
  const auto right = markStart(std::max(x1, x2), w, ratio_);
  const auto top = markStart(std::min(y1, y2), w, ratio_);
  const auto bottom = markStart(std::max(y1, y2), w, ratio_);
  if (!left || !right || !top || !bottom) {
    return kOk;  // corners out of any raster's reach draw nothing
  }
  const std::uint32_t argb = toArgb(colour);
  // Four edges of the pen's width, centred on the box's edges; the inside
  // keeps what was there.
  fillRect(*left, *top, *right + w, *top + w, argb);
  // Ends are exclusive, so adding w gives each bar the pen's width; the corners are filled twice
  // in the same colour.
  fillRect(*left, *bottom, *right + w, *bottom + w, argb);
  fillRect(*left, *top, *left + w, *bottom + w, argb);
  fillRect(*right, *top, *right + w, *bottom + w, argb);
  return kOk;
}

Status RasterSurface::Circle(std::int16_t flags, float x, float y, float radius, Colour colour,
                             float /*start*/, float /*end*/, float /*aspect*/) {
  // Written as !(radius >= 0) so that a NaN radius is rejected too.
  if (flags != kFlagsColourAbsolute || !(radius >= 0.0F)) {
    return kBadArgument;
  }
  if (radius == 0.0F) {
    // A circle of no radius is a dot as wide as the pen.
    stampDot(x, y, colour);
    return kOk;
  }
  const std::uint32_t argb = toArgb(colour);
  // The outline: pixels whose centres lie within half the pen width of the
  // circle. Only the part of the bounding box inside the area is visited.
  const double cx = toDevicePixels(x, ratio_);
  const double cy = toDevicePixels(y, ratio_);
  const double r = toDevicePixels(radius, ratio_);
  const std::int32_t w = devicePen();
  // Half the pen plus one pixel of slack, so no pixel whose centre lies within w / 2 of the ring
  // falls outside the scanned box.
  const double reach = r + w / 2.0 + 1.0;
  // The bounds are clamped as doubles, before any cast, so far-off coordinates cannot overflow an
  // int. A NaN centre leaves every bound NaN, and the test below then draws nothing.
  const double x0 = std::max(std::floor(cx - reach), 0.0);
  const double x1 = std::min(std::ceil(cx + reach), static_cast<double>(width_));
  const double y0 = std::max(std::floor(cy - reach), 0.0);
  const double y1 = std::min(std::ceil(cy + reach), static_cast<double>(height_));
  if (!(x0 < x1 && y0 < y1)) {
    return kOk;
  }
  for (auto j = static_cast<std::int32_t>(y0); j < static_cast<std::int32_t>(y1); ++j) {
    for (auto i = static_cast<std::int32_t>(x0); i < static_cast<std::int32_t>(x1); ++i) {
      // Pixels are filled one by one, each one also growing the dirty box.
      if (onCircleOutline(i, j, cx, cy, r, w)) {
        fillRect(i, j, i + 1, j + 1, argb);
      }
    }
  }
  return kOk;
}

Status RasterSurface::Cls() {
  std::fill(pixels_.begin(), pixels_.end(), kUntouched);
  markDirty(0, 0, width_, height_);
  return kOk;
}

// The new buffer is filled before anything is swapped, so a failed allocation leaves the surface
// as it was. Each kept row is copied at its new stride.
void RasterSurface::resize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) {
    return;
  }
  std::vector<std::uint32_t> next(areaOf(width, height), kUntouched);
  const std::int32_t keepW = std::min(width, width_);
  const std::int32_t keepH = std::min(height, height_);
  for (std::int32_t y = 0; y < keepH; ++y) {
    const auto* from = pixels_.data() + indexOf(0, y, width_);
    std::copy(from, from + keepW, next.data() + indexOf(0, y, width));
  }
  pixels_.swap(next);
  width_ = width;
  height_ = height;
  // The dirty box stays within the area.
  if (!dirty_.empty()) {
    // A box reaching past the new edge is cut back to it; a box wholly outside ends up with a
    // width or height of zero or less, which counts as empty.
    dirty_.width = std::min(dirty_.x + dirty_.width, width_) - dirty_.x;
    dirty_.height = std::min(dirty_.y + dirty_.height, height_) - dirty_.y;
  }
}

void RasterSurface::rescale(std::int32_t width, std::int32_t height, double ratio) {
  std::vector<std::uint32_t> next(areaOf(std::max(width, 0), std::max(height, 0)), kUntouched);
  pixels_.swap(next);
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  ratio_ = ratio;
  // The device pen width depends on the ratio, so the dot is rebuilt for the new ratio.
  dot_ = dotShape(devicePen());
  dirty_ = {};
}

void RasterSurface::resample(std::int32_t width, std::int32_t height, double ratio) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<std::uint32_t> next(areaOf(width, height), kUntouched);
  // The old pixel under a new pixel's centre, along one axis; -1 where none.
  const double scale = ratio_ / ratio;
  const auto oldIndex = [scale](std::int32_t i, std::int32_t oldSize) {
    const auto o = static_cast<std::int32_t>((i + 0.5) * scale);
    return o < oldSize ? o : -1;
  };
  std::vector<std::int32_t> fromX(static_cast<std::size_t>(width));
  for (std::int32_t x = 0; x < width; ++x) {
    fromX[static_cast<std::size_t>(x)] = oldIndex(x, width_);
  }
  // Grown, most new rows repeat the one above them: those are copied whole,
  // which keeps a rescale to a very large window within a frame or two.
  std::int32_t lastFromY = -1;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t fromY = oldIndex(y, height_);
    // oldIndex grows with y, so once one row lies beyond the old height every later row does too,
    // and they stay untouched.
    if (fromY < 0) {
      break;  // the rows below lie beyond the old layer too
    }
    std::uint32_t* const row = next.data() + indexOf(0, y, width);
    // lastFromY starts at -1, so row 0 always takes the column path and row - width is never read
    // before a row exists.
    if (fromY == lastFromY) {
      std::copy_n(row - width, width, row);
      continue;
    }
    const std::uint32_t* const from = pixels_.data() + indexOf(0, fromY, width_);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t o = fromX[static_cast<std::size_t>(x)];
      // Columns beyond the old width stay untouched.
      if (o >= 0) {
        row[x] = from[o];
      }
    }
    lastFromY = fromY;
  }
  pixels_.swap(next);
  width_ = width;
  height_ = height;
  ratio_ = ratio;
  dot_ = dotShape(devicePen());
  dirty_ = {};
}

void RasterSurface::erase(const PixelRect& rect) {
  fillRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, kUntouched);
}

void RasterSurface::take(RasterSurface&& other) {
  // The buffer and dot are moved, not copied. width_, height_ and ratio_ stay as they are, which
  // is why other must match them.
  pixels_ = std::move(other.pixels_);
  other.pixels_.clear();
  penWidth_ = other.penWidth_;
  dot_ = std::move(other.dot_);
  markDirty(0, 0, width_ - 1, height_ - 1);
}

RasterSnapshot RasterSurface::snapshot() const {
  RasterSnapshot s;
  s.width_ = width_;
  s.height_ = height_;
  s.ratio_ = ratio_;
  s.penWidth_ = penWidth_;
  // Runs counted first, so that each vector is allocated once, at its size:
  // a layer is kept again and again as a figure draws.
  const std::uint32_t* const begin = pixels_.data();
  const std::uint32_t* const end = begin + pixels_.size();
  // Where the run that begins at `at` ends.
  const auto runEnd = [end](const std::uint32_t* at) {
    // The run ends at the first later pixel that differs from *at, or at the end of the buffer.
    return std::find_if(at + 1, end, [v = *at](std::uint32_t p) { return p != v; });
  };
  std::size_t runs = 0;
  for (const std::uint32_t* at = begin; at != end; at = runEnd(at)) {
    ++runs;
  }
  s.values_.reserve(runs);
  s.lengths_.reserve(runs);
  for (const std::uint32_t* at = begin; at != end;) {
    const std::uint32_t* const next = runEnd(at);
    s.values_.push_back(*at);
    s.lengths_.push_back(static_cast<std::uint32_t>(next - at));
    at = next;
  }
  return s;
}

RasterSnapshot RasterSurface::untouched(std::int16_t penWidth) const {
  RasterSnapshot s;
  s.width_ = width_;
  s.height_ = height_;
  s.ratio_ = ratio_;
  s.penWidth_ = penWidth;
  // An empty area gets no runs at all, the same as snapshot() would give for it.
  if (!pixels_.empty()) {
    s.values_ = {kUntouched};
    s.lengths_ = {static_cast<std::uint32_t>(pixels_.size())};
  }
  return s;
}

bool RasterSurface::restore(const RasterSnapshot& snapshot) {
  if (!fits(snapshot)) {
    return false;
  }
  // Run by run, row by row; of a larger snapshot, its top-left part.
  const auto snapshotWidth = static_cast<std::size_t>(snapshot.width_);
  const auto width = static_cast<std::size_t>(width_);
  // end stops at this surface's height, so snapshot rows below it are never read.
  const std::size_t end = snapshotWidth * static_cast<std::size_t>(height_);
  std::size_t at = 0;  // in the snapshot's pixels
  for (std::size_t i = 0; i < snapshot.values_.size() && at < end; ++i) {
    for (std::size_t left = snapshot.lengths_[i]; left > 0 && at < end;) {
      const std::size_t x = at % snapshotWidth;
      // A run may wrap across rows, so it is split at each row end. For a snapshot 10 wide, a
      // surface 6 wide and a run of 15 starting at x = 8, the pieces are 2 (skipped), then 10 (6
      // written), then 3.
      const std::size_t n = std::min(left, snapshotWidth - x);
      if (x < width) {
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(at / snapshotWidth * width + x),
                    std::min(n, width - x), snapshot.values_[i]);
      }
      at += n;
      left -= n;
    }
  }
  if (snapshot.penWidth_ != penWidth_) {
    penWidth_ = snapshot.penWidth_;
    dot_ = dotShape(devicePen());
  }
  markDirty(0, 0, width_, height_);
  return true;
}

bool RasterSurface::fits(const RasterSnapshot& snapshot) const {
  // The ratio must be exactly equal. A snapshot narrower or shorter than the surface is refused,
  // because it could not cover every pixel.
  return snapshot.ratio_ == ratio_ && snapshot.width_ >= width_ && snapshot.height_ >= height_;
}

std::optional<Colour> RasterSurface::colourAt(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return std::nullopt;
  }
  const std::uint32_t argb = pixels_[indexOf(x, y, width_)];
  // toArgb always sets the alpha byte, so a drawn black (0xFF000000) never equals kUntouched.
  if (argb == kUntouched) {
    return std::nullopt;
  }
  return rgb(static_cast<std::uint8_t>(argb >> 16U), static_cast<std::uint8_t>(argb >> 8U),
             static_cast<std::uint8_t>(argb));
}

std::int64_t RasterSurface::drawnPixelCount() const {
  return std::count_if(pixels_.begin(), pixels_.end(),
                       [](std::uint32_t p) { return p != kUntouched; });
}

PixelRect RasterSurface::takeDirty() { return std::exchange(dirty_, PixelRect{}); }

void RasterSurface::stampDot(float x, float y, Colour colour) {
  // The dot's own row count, which is also its width.
  const auto w = static_cast<std::int32_t>(dot_.size());
  const auto left = markStart(x, w, ratio_);
  const auto top = markStart(y, w, ratio_);
  if (!left || !top) {
    return;
  }
  const std::uint32_t argb = toArgb(colour);
  for (std::int32_t row = 0; row < w; ++row) {
    const DotRow& span = dot_[static_cast<std::size_t>(row)];
    // Each dot row is one horizontal span. A row of length 0 fills nothing, because fillRect
    // returns when x0 >= x1.
    fillRect(*left + span.offset, *top + row, *left + span.offset + span.length, *top + row + 1,
             argb);
  }
}

void RasterSurface::fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::uint32_t argb) {
  // Clipped to the area: what falls outside changes nothing and is no error.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  for (std::int32_t y = y0; y < y1; ++y) {
    std::uint32_t* row = pixels_.data() + indexOf(0, y, width_);
    std::fill(row + x0, row + x1, argb);
  }
  // Only the clipped box is marked, so marks outside the area never widen the dirty box.
  markDirty(x0, y0, x1, y1);
}

void RasterSurface::markDirty(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  // Corners are turned into a width and a height; united ignores an empty box.
  dirty_ = dirty_.united({x0, y0, x1 - x0, y1 - y0});
}

}  // namespace handdraw
