#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "colour.hpp"
#include "pixel_rules.hpp"
#include "runtime_error.hpp"
#include "surface.hpp"

namespace handdraw {

struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A surface over a plain pixel buffer the size of the client area. Each pixel
// is either untouched (0) or a drawn colour stored as opaque 0xAARRGGBB, the
// layout a toolkit can show over the window without converting.
class RasterSurface final : public Surface {
 public:
  static constexpr std::uint32_t kUntouched = 0;
  // Failure statuses: a call form the program never makes, a pen width < 1.
  static constexpr Status kBadArgument = -RuntimeError::kInvalidArgument;
  static constexpr Status kBadPenWidth = -RuntimeError::kInvalidPropertyValue;

  RasterSurface(std::int32_t width, std::int32_t height);

  Status DrawWidth(std::int16_t width) override;
  // Inline, and the class is final: a caller that holds a RasterSurface
  // (the figure driver does) calls the point path directly, with no
  // virtual dispatch, and the common cases compile into the caller.
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override {
    if (flags != kFlagsColourAbsolute) [[unlikely]] {
      return kBadArgument;
    }
    if (repeatsLastMark(x, y, colour)) {
      return kOk;
    }
    if (penWidth_ != 1) {
      stampDot(x, y, colour);
      return kOk;
    }
    // Most other points: the one pixel that contains the point.
    std::int32_t ix = 0;
    std::int32_t iy = 0;
    if (!pixelWithin(x, widthTwips_, ix) || !pixelWithin(y, heightTwips_, iy)) {
      return kOk;
    }
    pixels_[static_cast<std::size_t>(iy) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(ix)] = toArgb(colour);
    markDirty(ix, iy, ix + 1, iy + 1);
    // Only a pixel plotted twice in a row is worth remembering by its twips:
    // interleaved rays move on every point and would pay for spans they
    // never use. Otherwise the remembered mark may just have been painted
    // over, so it is forgotten.
    if (ix == lastPixel_.x && iy == lastPixel_.y) {
      rememberMark(ix, iy, colour);
    } else {
      mark_.x = kNoSpan;
    }
    lastPixel_ = {ix, iy};
    return kOk;
  }
  Status Line(std::int16_t flags, float x1, float y1, float x2, float y2,
              Colour colour) override;
  Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float start,
                float end, float aspect) override;
  Status Cls() override;

  // Follows the client area: what lies outside a smaller area is gone, and
  // new area starts untouched.
  void resize(std::int32_t width, std::int32_t height);
  // Forgets the drawings in one region, as a repaint by the window system does.
  void erase(const PixelRect& rect);

  [[nodiscard]] std::int32_t width() const { return width_; }
  [[nodiscard]] std::int32_t height() const { return height_; }
  [[nodiscard]] std::int16_t penWidth() const { return penWidth_; }
  // Read-only: only the surface's own operations change pixels, which is what
  // lets it skip a mark that is already there.
  [[nodiscard]] const std::uint32_t* bits() const { return pixels_.data(); }
  // The drawn colour at a pixel, or nothing where the pixel is untouched or
  // outside the area.
  [[nodiscard]] std::optional<Colour> colourAt(std::int32_t x, std::int32_t y) const;
  [[nodiscard]] std::int64_t drawnPixelCount() const;

  // The bounding box of every pixel changed since the last call.
  PixelRect takeDirty();

  static constexpr std::uint32_t toArgb(Colour c) {
#if defined(__GNUC__)
    // 0x??BBGGRR reversed is 0xRRGGBB??: three instructions per point.
    return 0xFF000000U | (__builtin_bswap32(c) >> 8U);
#else
    return 0xFF000000U | (static_cast<std::uint32_t>(redOf(c)) << 16U) |
           (static_cast<std::uint32_t>(greenOf(c)) << 8U) | blueOf(c);
#endif
  }

 private:
  void fillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, std::uint32_t argb);
  void fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                std::uint32_t argb);
  void stampDot(float x, float y, Colour colour);
  // Consecutive points lie far closer together than a pixel, so most of them
  // would stamp the very mark the previous point stamped. Such a mark is
  // already in the buffer, and already in the dirty box or on the screen;
  // stamping it again changes nothing. The surface remembers the twips whose
  // mark that was, so a repeat costs four comparisons; any other change to
  // the pixels or to the pen forgets it.
  [[nodiscard]] bool repeatsLastMark(float x, float y, Colour colour) const {
    return x >= mark_.x.first && x < mark_.x.last && y >= mark_.y.first && y < mark_.y.last &&
           colour == mark_.colour;
  }
  void rememberMark(std::int32_t left, std::int32_t top, Colour colour) {
    mark_ = {markSpan(left, penWidth_), markSpan(top, penWidth_), colour};
  }
  void forgetLastMark() {
    mark_ = {};
    lastPixel_ = {};
  }
  void markDirty(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // Runs for every pixel plotted. Once the box covers the figure being
    // drawn no edge moves, so tests that are almost never taken cost less
    // than rewriting all four edges every time.
    if (x0 < dirtyX0_) [[unlikely]] {
      dirtyX0_ = x0;
    }
    if (y0 < dirtyY0_) [[unlikely]] {
      dirtyY0_ = y0;
    }
    if (x1 > dirtyX1_) [[unlikely]] {
      dirtyX1_ = x1;
    }
    if (y1 > dirtyY1_) [[unlikely]] {
      dirtyY1_ = y1;
    }
  }
  void setSize(std::int32_t width, std::int32_t height);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  // The area's edges in twips, for the point path's bounds test.
  float widthTwips_ = 0.0F;
  float heightTwips_ = 0.0F;
  std::vector<std::uint32_t> pixels_;
  std::int16_t penWidth_ = 1;
  std::vector<DotRow> dot_;
  // The last mark stamped; empty spans when there is none.
  // Nothing lies in it, and the first comparison already says so.
  static constexpr TwipSpan kNoSpan{std::numeric_limits<float>::infinity(), 0.0F};
  struct LastMark {
    TwipSpan x = kNoSpan;
    TwipSpan y = kNoSpan;
    Colour colour = 0;
  };
  LastMark mark_;
  // The pixel the last one-pixel point plotted, remembered cheaply.
  struct Pixel {
    std::int32_t x = -1;
    std::int32_t y = -1;
  };
  Pixel lastPixel_;
  // Half-open dirty box. Empty, it is inside out, so that growing it needs
  // no test for emptiness: one comparison per edge.
  static constexpr std::int32_t kNoEdge = 1 << 30;
  std::int32_t dirtyX0_ = kNoEdge;
  std::int32_t dirtyY0_ = kNoEdge;
  std::int32_t dirtyX1_ = -kNoEdge;
  std::int32_t dirtyY1_ = -kNoEdge;
};

}  // namespace handdraw
