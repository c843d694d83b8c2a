#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "figures/draw_op.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// The operations of one figure, in order, kept so that any stretch of them
// can be drawn again without running the figure's arithmetic.
//
// Packed for the figures' own mix: nearly every operation is a point, and a
// figure's points follow curves, in long runs of one colour. So a point's
// coordinates are kept as the difference between their bits and what the
// two points before it predict (the same step again), a few bytes each
// (about 3.4 for both, where the whole point takes 12); its colour is kept
// once a run. Anything that is not a point is kept whole beside them. Every
// kBlock operations the prediction starts afresh, so that a stretch can be
// read from near where it begins.
class OpStream {
 public:
  static constexpr std::int64_t kBlock = 4096;

  // Reads the operations one after another from a given one.
  class Cursor {
   public:
    Cursor(const OpStream& stream, std::int64_t at);
    [[nodiscard]] std::int64_t at() const { return at_; }
    // Hands the next operation to a surface; its status.
    Status drawNext(Surface& surface);
    // The next operation, as data.
    DrawOp next();

   private:
    // Moves on by one operation: nullptr for a point, which x_, y_ and
    // colour_ then hold, or the operation kept whole.
    const DrawOp* step();
    float coordinate(int axis);

    const OpStream* stream_;
    std::int64_t at_ = 0;
    std::size_t byte_ = 0;
    std::size_t whole_ = 0;   // the next in stream_->whole_
    std::size_t colour_ = 0;  // the run after the one in force
    std::uint32_t last_[2] = {0, 0};
    std::uint32_t stride_[2] = {0, 0};
    float x_ = 0.0F;
    float y_ = 0.0F;
    Colour pointColour_ = 0;
  };

  void append(const DrawOp& o);
  // A point of the figure's own kind (a PSet in an absolute colour). Inline:
  // it runs once for every point drawn.
  void appendPoint(float x, float y, Colour colour) {
    startBlockIfDue();
    if (colours_.empty() || colours_.back().second != colour) {
      colours_.emplace_back(count_, colour);
    }
    if (bytes_.size() - used_ < kPointBytes) {
      makeRoom();
    }
    std::uint8_t* at = bytes_.data() + used_;
    at = put(at, 0, bitsOf(x));
    at = put(at, 1, bitsOf(y));
    used_ = static_cast<std::size_t>(at - bytes_.data());
    ++count_;
  }
  [[nodiscard]] std::int64_t size() const { return count_; }
  // Hands the operations [from, to) to a surface, as the figure handed them;
  // the first failing status, or kOk.
  Status draw(Surface& surface, std::int64_t from, std::int64_t to) const;
  // The figure has ended: the room kept for more is given back.
  void close();
  // What the stream keeps in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const;

 private:
  // A float's bits, and back. (std::bit_cast is missing from the web
  // edition's standard library.)
  static std::uint32_t bitsOf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  static float floatOf(std::uint32_t bits) {
    float f = 0.0F;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  void startBlockIfDue() {
    if (count_ % kBlock == 0) {
      blocks_.push_back(used_);
      last_[0] = last_[1] = stride_[0] = stride_[1] = 0;
    }
  }
  // One coordinate's bits, as the difference from the prediction, zigzag
  // and seven bits a byte: at most five bytes, written where `at` points.
  std::uint8_t* put(std::uint8_t* at, int axis, std::uint32_t bits) {
    const std::uint32_t miss = bits - (last_[axis] + stride_[axis]);
    stride_[axis] = bits - last_[axis];
    last_[axis] = bits;
    std::uint32_t z = (miss << 1U) ^ (0U - (miss >> 31U));
    while (z >= 0x80U) {
      *at++ = static_cast<std::uint8_t>(z | 0x80U);
      z >>= 7U;
    }
    *at++ = static_cast<std::uint8_t>(z);
    return at;
  }
  // Room for a point's ten bytes at most, beyond the `used_` in use.
  void makeRoom();

  static constexpr std::size_t kPointBytes = 10;

  std::int64_t count_ = 0;
  std::vector<std::uint8_t> bytes_;  // the first used_ hold the points
  std::size_t used_ = 0;
  std::vector<std::size_t> blocks_;  // where each block's points begin in bytes_
  std::vector<std::pair<std::int64_t, Colour>> colours_;  // first point of a run, its colour
  std::vector<std::pair<std::int64_t, DrawOp>> whole_;    // index, operation
  std::uint32_t last_[2] = {0, 0};
  std::uint32_t stride_[2] = {0, 0};
};

}  // namespace handdraw
