#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "figures/draw_op.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// The operations of one figure, in order, kept so that any stretch of them
// can be drawn again without running the figure's arithmetic.
//
// Packed for the figures' own mix: nearly every operation is a point of one
// of a few colours, kept in 9 bytes (its two coordinates and the colour's
// number in a small palette); anything else is kept whole beside them.
class OpStream {
 public:
  void append(const DrawOp& o);
  [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(codes_.size()); }
  [[nodiscard]] DrawOp at(std::int64_t index) const;
  // Hands the operations [from, to) to a surface, as the figure handed them;
  // the first failing status, or kOk.
  Status draw(Surface& surface, std::int64_t from, std::int64_t to) const;
  // The figure has ended: nothing more is appended, and the room kept for
  // more is given back.
  void close();
  // What the stream keeps in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const;

 private:
  // A code below kWhole is a point of palette_[code]; kWhole is the next
  // operation of whole_.
  static constexpr std::uint8_t kWhole = 255;

  std::vector<float> xs_;
  std::vector<float> ys_;
  std::vector<std::uint8_t> codes_;
  std::vector<Colour> palette_;
  std::vector<std::pair<std::int64_t, DrawOp>> whole_;  // index, operation
};

}  // namespace handdraw
