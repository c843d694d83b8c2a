#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "surface/colour.hpp"
#include "surface/pixel_rules.hpp"
#include "surface/raster_snapshot.hpp"
#include "surface/runtime_error.hpp"
#include "surface/surface.hpp"

namespace handdraw {

struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  // The smallest rectangle that holds both.
  [[nodiscard]] PixelRect united(const PixelRect& o) const {
    if (empty()) {
      return o;
    }
    if (o.empty()) {
      return *this;
    }
    const std::int32_t left = std::min(x, o.x);
    const std::int32_t top = std::min(y, o.y);
    const std::int32_t right = std::max(x + width, o.x + o.width);
    const std::int32_t bottom = std::max(y + height, o.y + o.height);
    return {left, top, right - left, bottom - top};
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A surface over a plain buffer of device pixels. Each pixel is either
// untouched (0) or a drawn colour stored as opaque 0xAARRGGBB, the layout a
// toolkit can show over the window without converting.
//
// The device pixel ratio says how many device pixels stand for one pixel of
// the layout (15 twips): a point maps to device pixels, and a pen w pixels
// wide makes marks devicePenWidth(w, ratio) device pixels wide, so the
// figures are drawn sharp at any scale.
class RasterSurface final : public Surface {
 public:
  static constexpr std::uint32_t kUntouched = 0;
  // Failure statuses: a call form the program never makes, a pen width < 1.
  static constexpr Status kBadArgument = -RuntimeError::kInvalidArgument;
  static constexpr Status kBadPenWidth = -RuntimeError::kInvalidPropertyValue;

  // An area of width x height device pixels at the given ratio, untouched.
  RasterSurface(std::int32_t width, std::int32_t height, double ratio = 1.0);

  Status DrawWidth(std::int16_t width) override;
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override;
  Status Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) override;
  Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float start,
                float end, float aspect) override;
  Status Cls() override;

  // A new size in device pixels: what lies outside a smaller area is gone,
  // and new area starts untouched. Throws std::bad_alloc, leaving the surface
  // as it was, when the memory cannot be had.
  void resize(std::int32_t width, std::int32_t height);
  // A new size at another ratio. Drawings made at the old ratio do not fit
  // the new pixels, so the area starts untouched.
  void rescale(std::int32_t width, std::int32_t height, double ratio);
  // A new size at another ratio, keeping the drawings: each new pixel takes
  // the colour of the old pixel under its centre, so the marks keep their
  // colours, with no blend of a mark and the photograph. New marks are
  // drawn at the new ratio.
  void resample(std::int32_t width, std::int32_t height, double ratio);
  // Takes the pixels and pen of a surface of the same size and ratio, at
  // once, and marks the whole area changed; `other` is left empty.
  void take(RasterSurface&& other);
  // Forgets the drawings in one region, as the window system does when it
  // discards the window's pixels there.
  void erase(const PixelRect& rect);

  // The pixels and the pen as they are now.
  [[nodiscard]] RasterSnapshot snapshot() const;
  // This surface's size and ratio untouched, with the given pen: what a
  // snapshot taken right after Cls would keep.
  [[nodiscard]] RasterSnapshot untouched(std::int16_t penWidth) const;
  // Puts back what a snapshot kept, pen width included, and marks the whole
  // area changed. A snapshot of a larger area gives its top-left part: a
  // mark is clipped to the area pixel by pixel, so that part is what the
  // same drawing on this area would show. A snapshot of a smaller area or
  // another ratio does not fit: false, and nothing changes.
  bool restore(const RasterSnapshot& snapshot);
  [[nodiscard]] bool fits(const RasterSnapshot& snapshot) const;

  [[nodiscard]] std::int32_t width() const { return width_; }
  [[nodiscard]] std::int32_t height() const { return height_; }
  [[nodiscard]] double ratio() const { return ratio_; }
  [[nodiscard]] std::int16_t penWidth() const { return penWidth_; }
  [[nodiscard]] const std::uint32_t* bits() const { return pixels_.data(); }
  // The drawn colour at a device pixel, or nothing where the pixel is
  // untouched or outside the area.
  [[nodiscard]] std::optional<Colour> colourAt(std::int32_t x, std::int32_t y) const;
  [[nodiscard]] std::int64_t drawnPixelCount() const;

  // The bounding box of every pixel changed since the last call.
  PixelRect takeDirty();

  static constexpr std::uint32_t toArgb(Colour c) {
    return 0xFF000000U | (static_cast<std::uint32_t>(redOf(c)) << 16U) |
           (static_cast<std::uint32_t>(greenOf(c)) << 8U) | blueOf(c);
  }

 private:
  void stampDot(float x, float y, Colour colour);
  void fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                std::uint32_t argb);
  void markDirty(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
  [[nodiscard]] std::int32_t devicePen() const { return devicePenWidth(penWidth_, ratio_); }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  double ratio_ = 1.0;
  std::vector<std::uint32_t> pixels_;
  std::int16_t penWidth_ = 1;
  std::vector<DotRow> dot_;  // the shape of a mark at the current pen width
  PixelRect dirty_;
};

}  // namespace handdraw
