/*
 * Writes and reads back the packed operation record: append sends each operation to the point
 * bytes or the whole list, and a Cursor replays from any index by starting at its block and
 * stepping forward. Reading mirrors writing exactly, so a change to one side needs the same change
 * on the other.
 */
#include "figures/op_stream.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace handdraw {

namespace {

// The first of `items` (pairs of an index and what it holds) at or after
// `index`.
template <class Items>
std::size_t firstFrom(const Items& items, std::int64_t index) {
  // Both lists are appended in index order, so a binary search finds the first entry whose index
  // is not below `index`.
  return static_cast<std::size_t>(
      std::lower_bound(items.begin(), items.end(), index,
                       [](const auto& item, std::int64_t at) { return item.first < at; }) -
      items.begin());
}

}  // namespace

void OpStream::append(const DrawOp& o) {
  if (o.kind == OpKind::PSet && o.flags == kFlagsColourAbsolute) {
    appendPoint(o.x, o.y, o.colour);
    return;
  }
  // Whole operations count too, so block k always begins at operation k * kBlock.
  startBlockIfDue();
  whole_.emplace_back(count_, o);
  ++count_;
}

OpStream::Cursor::Cursor(const OpStream& stream, std::int64_t at) : stream_(&stream) {
  // From the start of the block the operation lies in, where the
  // prediction starts afresh.
  const std::int64_t block = std::clamp<std::int64_t>(at, 0, stream.count_) / kBlock;
  at_ = block * kBlock;
  byte_ = static_cast<std::size_t>(block) < stream.blocks_.size()
              ? stream.blocks_[static_cast<std::size_t>(block)]
              : stream.used_;
  whole_ = firstFrom(stream.whole_, at_);
  colour_ = firstFrom(stream.colours_, at_);
  if (colour_ > 0) {
    pointColour_ = stream.colours_[colour_ - 1].second;
  }
  while (at_ < at && at_ < stream.count_) {
    step();
  }
}

const DrawOp* OpStream::Cursor::step() {
  const OpStream& s = *stream_;
  // Matches the reset in startBlockIfDue, so the predictions agree with those made when writing.
  if (at_ % kBlock == 0) {
    last_[0] = last_[1] = stride_[0] = stride_[1] = 0;
  }
  const std::int64_t index = at_++;
  if (whole_ < s.whole_.size() && s.whole_[whole_].first == index) {
    return &s.whole_[whole_++].second;
  }
  // Colour runs are indexed by the point that starts them, so whole operations in between can
  // leave several runs to catch up on here.
  while (colour_ < s.colours_.size() && s.colours_[colour_].first <= index) {
    pointColour_ = s.colours_[colour_++].second;
  }
  x_ = coordinate(0);
  y_ = coordinate(1);
  return nullptr;
}

float OpStream::Cursor::coordinate(int axis) {
  const std::vector<std::uint8_t>& bytes = stream_->bytes_;
  std::uint32_t z = 0;
  for (unsigned shift = 0;; shift += 7U) {
    const std::uint8_t b = bytes[byte_++];
    z |= static_cast<std::uint32_t>(b & 0x7FU) << shift;
    if ((b & 0x80U) == 0) {
      break;
    }
  }
  // Undoes the zigzag: z = 1 gives -1 and z = 2 gives 1; the unsigned wrap-around matches put.
  const std::uint32_t miss = (z >> 1U) ^ (0U - (z & 1U));
  const std::uint32_t bits = last_[axis] + stride_[axis] + miss;
  stride_[axis] = bits - last_[axis];
  last_[axis] = bits;
  return floatOf(bits);
}

Status OpStream::Cursor::drawNext(Surface& surface) {
  const DrawOp* whole = step();
  return whole != nullptr ? apply(surface, *whole)
                          : surface.PSet(kFlagsColourAbsolute, x_, y_, pointColour_);
}

DrawOp OpStream::Cursor::next() {
  const DrawOp* whole = step();
  return whole != nullptr ? *whole
                          : DrawOp{.kind = OpKind::PSet,
                                   .flags = kFlagsColourAbsolute,
                                   .x = x_,
                                   .y = y_,
                                   .colour = pointColour_};
}

Status OpStream::draw(Surface& surface, std::int64_t from, std::int64_t to) const {
  to = std::min(to, size());
  if (from >= to) {
    return kOk;
  }
  Status first = kOk;
  for (Cursor cursor(*this, from); cursor.at() < to;) {
    const Status status = cursor.drawNext(surface);
    // Every operation is still drawn after a failure; only the first error is kept.
    if (first == kOk && status < 0) {
      first = status;
    }
  }
  return first;
}

// Doubles the buffer, to at least 64 KiB, so appends stay amortised constant.
void OpStream::makeRoom() { bytes_.resize(std::max(2 * bytes_.size(), std::size_t{1} << 16)); }

void OpStream::close() {
  bytes_.resize(used_);
  bytes_.shrink_to_fit();
  blocks_.shrink_to_fit();
  colours_.shrink_to_fit();
  whole_.shrink_to_fit();
}

std::size_t OpStream::bytes() const {
  return sizeof(*this) + bytes_.capacity() + blocks_.capacity() * sizeof(std::size_t) +
         colours_.capacity() * sizeof(colours_.front()) +
         whole_.capacity() * sizeof(whole_.front());
}

}  // namespace handdraw
