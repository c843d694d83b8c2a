#include "figures/op_stream.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace handdraw {

void OpStream::append(const DrawOp& o) {
  if (o.kind == OpKind::PSet && o.flags == kFlagsColourAbsolute) {
    auto colour = std::find(palette_.begin(), palette_.end(), o.colour);
    if (colour == palette_.end() && palette_.size() < kWhole) {
      colour = palette_.insert(palette_.end(), o.colour);
    }
    if (colour != palette_.end()) {
      xs_.push_back(o.x);
      ys_.push_back(o.y);
      codes_.push_back(static_cast<std::uint8_t>(colour - palette_.begin()));
      return;
    }
  }
  whole_.emplace_back(size(), o);
  xs_.push_back(0.0F);
  ys_.push_back(0.0F);
  codes_.push_back(kWhole);
}

DrawOp OpStream::at(std::int64_t index) const {
  const auto i = static_cast<std::size_t>(index);
  if (codes_[i] != kWhole) {
    return op::PSet(xs_[i], ys_[i], palette_[codes_[i]]);
  }
  const auto whole = std::lower_bound(whole_.begin(), whole_.end(), index,
                                      [](const auto& w, std::int64_t at) { return w.first < at; });
  return whole->second;
}

Status OpStream::draw(Surface& surface, std::int64_t from, std::int64_t to) const {
  to = std::min(to, size());
  Status first = kOk;
  auto whole = std::lower_bound(whole_.begin(), whole_.end(), from,
                                [](const auto& w, std::int64_t at) { return w.first < at; });
  for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0));
       i < static_cast<std::size_t>(std::max<std::int64_t>(to, 0)); ++i) {
    const Status status = codes_[i] != kWhole ? surface.PSet(kFlagsColourAbsolute, xs_[i], ys_[i],
                                                             palette_[codes_[i]])
                                              : apply(surface, (whole++)->second);
    if (first == kOk && status < 0) {
      first = status;
    }
  }
  return first;
}

void OpStream::close() {
  xs_.shrink_to_fit();
  ys_.shrink_to_fit();
  codes_.shrink_to_fit();
  whole_.shrink_to_fit();
}

std::size_t OpStream::bytes() const {
  return sizeof(*this) + (xs_.capacity() + ys_.capacity()) * sizeof(float) + codes_.capacity() +
         palette_.capacity() * sizeof(Colour) + whole_.capacity() * sizeof(whole_.front());
}

}  // namespace handdraw
