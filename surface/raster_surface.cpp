#include "raster_surface.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime_error.hpp"

namespace handdraw {

namespace {
std::size_t indexOf(std::int32_t x, std::int32_t y, std::int32_t width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}
}  // namespace

RasterSurface::RasterSurface(std::int32_t width, std::int32_t height) : dot_(dotShape(1)) {
  setSize(std::max(width, 0), std::max(height, 0));
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kUntouched);
}

void RasterSurface::setSize(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
  widthTwips_ = areaEndTwips(width);
  heightTwips_ = areaEndTwips(height);
}

Status RasterSurface::DrawWidth(std::int16_t width) {
  if (width < 1) {
    return kBadPenWidth;
  }
  if (width != penWidth_) {
    penWidth_ = width;
    dot_ = dotShape(width);
    forgetLastMark();
  }
  return kOk;
}

Status RasterSurface::Line(std::int16_t flags, float x1, float y1, float x2, float y2,
                           Colour colour) {
  if (flags != kFlagsBox) {
    return kBadArgument;
  }
  const std::int32_t w = penWidth_;
  const auto left = markStart(std::min(x1, x2), w);
  const auto right = markStart(std::max(x1, x2), w);
  const auto top = markStart(std::min(y1, y2), w);
  const auto bottom = markStart(std::max(y1, y2), w);
  if (!left || !right || !top || !bottom) {
    return kOk;  // corners out of any raster's reach draw nothing
  }
  const std::uint32_t argb = toArgb(colour);
  // Four edges of the pen's width, centred on the box's edges; the inside
  // keeps what was there.
  fillRect(*left, *top, *right + w, *top + w, argb);
  fillRect(*left, *bottom, *right + w, *bottom + w, argb);
  fillRect(*left, *top, *left + w, *bottom + w, argb);
  fillRect(*right, *top, *right + w, *bottom + w, argb);
  return kOk;
}

Status RasterSurface::Circle(std::int16_t flags, float x, float y, float radius, Colour colour,
                             float /*start*/, float /*end*/, float /*aspect*/) {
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
  const double cx = x / kTwipsPerPixel;
  const double cy = y / kTwipsPerPixel;
  const double r = radius / kTwipsPerPixel;
  const double half = penWidth_ / 2.0;
  const double reach = r + half + 1.0;
  const double x0 = std::max(std::floor(cx - reach), 0.0);
  const double x1 = std::min(std::ceil(cx + reach), static_cast<double>(width_));
  const double y0 = std::max(std::floor(cy - reach), 0.0);
  const double y1 = std::min(std::ceil(cy + reach), static_cast<double>(height_));
  if (!(x0 < x1 && y0 < y1)) {
    return kOk;
  }
  for (auto j = static_cast<std::int32_t>(y0); j < static_cast<std::int32_t>(y1); ++j) {
    for (auto i = static_cast<std::int32_t>(x0); i < static_cast<std::int32_t>(x1); ++i) {
      if (onCircleOutline(i, j, cx, cy, r, penWidth_)) {
        fillSpan(j, i, i + 1, argb);
      }
    }
  }
  return kOk;
}

Status RasterSurface::Cls() {
  forgetLastMark();
  std::fill(pixels_.begin(), pixels_.end(), kUntouched);
  markDirty(0, 0, width_, height_);
  return kOk;
}

void RasterSurface::resize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) {
    return;
  }
  forgetLastMark();
  std::vector<std::uint32_t> next(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                  kUntouched);
  const std::int32_t keepW = std::min(width, width_);
  const std::int32_t keepH = std::min(height, height_);
  for (std::int32_t y = 0; y < keepH; ++y) {
    const auto from = pixels_.begin() + static_cast<std::ptrdiff_t>(indexOf(0, y, width_));
    std::copy(from, from + keepW, next.begin() + static_cast<std::ptrdiff_t>(indexOf(0, y, width)));
  }
  pixels_.swap(next);
  setSize(width, height);
  dirtyX1_ = std::min(dirtyX1_, width_);
  dirtyY1_ = std::min(dirtyY1_, height_);
}

void RasterSurface::erase(const PixelRect& rect) {
  fillRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, kUntouched);
}

std::optional<Colour> RasterSurface::colourAt(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return std::nullopt;
  }
  const std::uint32_t argb = pixels_[indexOf(x, y, width_)];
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

PixelRect RasterSurface::takeDirty() {
  const PixelRect r{dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_};
  dirtyX0_ = dirtyY0_ = kNoEdge;
  dirtyX1_ = dirtyY1_ = -kNoEdge;
  return r.empty() ? PixelRect{} : r;
}

void RasterSurface::stampDot(float x, float y, Colour colour) {
  const std::int32_t w = penWidth_;
  const auto left = markStart(x, w);
  const auto top = markStart(y, w);
  if (!left || !top) {
    return;
  }
  const std::int32_t firstRow = std::max(*top, 0);
  const std::int32_t lastRow = std::min(*top + w, height_);
  const std::int32_t firstColumn = std::max(*left, 0);
  const std::int32_t lastColumn = std::min(*left + w, width_);
  if (firstRow >= lastRow || firstColumn >= lastColumn) {
    return;  // wholly outside the area
  }
  const std::uint32_t argb = toArgb(colour);
  for (std::int32_t row = firstRow; row < lastRow; ++row) {
    const DotRow& span = dot_[static_cast<std::size_t>(row - *top)];
    const std::int32_t x0 = std::max(*left + span.offset, 0);
    const std::int32_t x1 = std::min(*left + span.offset + span.length, width_);
    std::uint32_t* line = pixels_.data() + indexOf(0, row, width_);
    for (std::int32_t x = x0; x < x1; ++x) {
      line[x] = argb;
    }
  }
  // The dot's bounding box, clipped: every row spans its middle column.
  markDirty(firstColumn, firstRow, lastColumn, lastRow);
  rememberMark(*left, *top, colour);
}

void RasterSurface::fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::uint32_t argb) {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_);
  for (std::int32_t y = y0; y < y1; ++y) {
    fillSpan(y, x0, x1, argb);
  }
}

void RasterSurface::fillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1,
                             std::uint32_t argb) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  if (y < 0 || y >= height_ || x0 >= x1) {
    return;  // outside the area: nothing changes, and it is no error
  }
  forgetLastMark();
  auto* row = pixels_.data() + indexOf(0, y, width_);
  std::fill(row + x0, row + x1, argb);
  markDirty(x0, y, x1, y + 1);
}

}  // namespace handdraw
