#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "colour.hpp"
#include "pixel_rules.hpp"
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

  RasterSurface(std::int32_t width, std::int32_t height);

  Status DrawWidth(std::int16_t width) override;
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override;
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
  [[nodiscard]] const std::uint32_t* bits() const { return pixels_.data(); }
  [[nodiscard]] std::uint32_t* bits() { return pixels_.data(); }
  // The drawn colour at a pixel, or nothing where the pixel is untouched or
  // outside the area.
  [[nodiscard]] std::optional<Colour> colourAt(std::int32_t x, std::int32_t y) const;
  [[nodiscard]] std::int64_t drawnPixelCount() const;

  // The bounding box of every pixel changed since the last call.
  PixelRect takeDirty();

  static constexpr std::uint32_t toArgb(Colour c) {
    return 0xFF000000U | (static_cast<std::uint32_t>(redOf(c)) << 16U) |
           (static_cast<std::uint32_t>(greenOf(c)) << 8U) | blueOf(c);
  }

 private:
  void fillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, std::uint32_t argb);
  void fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                std::uint32_t argb);
  void stampDot(float x, float y, std::uint32_t argb);
  void markDirty(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    dirtyX0_ = std::min(dirtyX0_, x0);
    dirtyY0_ = std::min(dirtyY0_, y0);
    dirtyX1_ = std::max(dirtyX1_, x1);
    dirtyY1_ = std::max(dirtyY1_, y1);
  }

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint32_t> pixels_;
  std::int16_t penWidth_ = 1;
  std::vector<DotRow> dot_;
  // Half-open dirty box. Empty, it is inside out, so that growing it needs
  // no test for emptiness: a plain min and max per edge.
  static constexpr std::int32_t kNoEdge = 1 << 30;
  std::int32_t dirtyX0_ = kNoEdge;
  std::int32_t dirtyY0_ = kNoEdge;
  std::int32_t dirtyX1_ = -kNoEdge;
  std::int32_t dirtyY1_ = -kNoEdge;
};

}  // namespace handdraw
