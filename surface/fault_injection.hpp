#pragma once

#include <cstdint>

#include "surface.hpp"

namespace handdraw {

// Passes every operation on to another surface, except that the Nth drawing
// operation (counting from 1, Cls included) fails with the given status
// without reaching the surface. Lets tests and the window show the error path
// that a real surface takes only when the system is in trouble.
class FaultInjectingSurface final : public Surface {
 public:
  FaultInjectingSurface(Surface& inner, std::int64_t failAt, Status failure);

  Status DrawWidth(std::int16_t width) override;
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override;
  Status Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) override;
  Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float start,
                float end, float aspect) override;
  Status Cls() override;

  [[nodiscard]] std::int64_t operationCount() const { return count_; }

 private:
  bool failsNow() { return ++count_ == failAt_; }

  Surface& inner_;
  std::int64_t failAt_;
  Status failure_;
  std::int64_t count_ = 0;
};

}  // namespace handdraw
