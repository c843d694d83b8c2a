#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace handdraw {

// A raster surface's pixels and pen at one moment, packed as runs of equal
// pixels: a drawing is mostly untouched pixels and strokes of one colour, so
// a moment costs a small part of the raster it was taken from.
//
// Made by RasterSurface::snapshot and put back by RasterSurface::restore,
// into a surface of the same ratio and at most the same size.
class RasterSnapshot {
 public:
  RasterSnapshot() = default;

  [[nodiscard]] std::int32_t width() const { return width_; }
  [[nodiscard]] std::int32_t height() const { return height_; }
  [[nodiscard]] double ratio() const { return ratio_; }
  [[nodiscard]] std::int16_t penWidth() const { return penWidth_; }
  // What the snapshot keeps in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const {
    return sizeof(*this) + (values_.capacity() + lengths_.capacity()) * sizeof(std::uint32_t);
  }

 private:
  friend class RasterSurface;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  double ratio_ = 1.0;
  std::int16_t penWidth_ = 1;
  // Run i is lengths_[i] pixels of values_[i], row after row.
  std::vector<std::uint32_t> values_;
  std::vector<std::uint32_t> lengths_;
};

}  // namespace handdraw
