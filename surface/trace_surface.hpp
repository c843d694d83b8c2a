#pragma once

#include <cstdint>
#include <cstdio>

#include "surface/surface.hpp"

namespace handdraw {

// A surface that draws nothing and writes each operation it receives as one
// line of text, with the exact single-precision values it was handed.
class TraceSurface final : public Surface {
 public:
  explicit TraceSurface(std::FILE* out) : out_(out) {}

  Status DrawWidth(std::int16_t width) override {
    std::fprintf(out_, "DrawWidth %d\n", static_cast<int>(width));
    return kOk;
  }
  Status PSet(std::int16_t /*flags*/, float x, float y, Colour colour) override {
    std::fprintf(out_, "PSet %.9g %.9g 0x%08X\n", static_cast<double>(x), static_cast<double>(y),
                 static_cast<unsigned>(colour));
    return kOk;
  }
  Status Line(std::int16_t /*flags*/, float x1, float y1, float x2, float y2,
              Colour colour) override {
    std::fprintf(out_, "Line %.9g %.9g %.9g %.9g 0x%08X\n", static_cast<double>(x1),
                 static_cast<double>(y1), static_cast<double>(x2), static_cast<double>(y2),
                 static_cast<unsigned>(colour));
    return kOk;
  }
  Status Circle(std::int16_t /*flags*/, float x, float y, float radius, Colour colour,
                float /*start*/, float /*end*/, float /*aspect*/) override {
    std::fprintf(out_, "Circle %.9g %.9g %.9g 0x%08X\n", static_cast<double>(x),
                 static_cast<double>(y), static_cast<double>(radius),
                 static_cast<unsigned>(colour));
    return kOk;
  }
  Status Cls() override {
    std::fprintf(out_, "Cls\n");
    return kOk;
  }

 private:
  std::FILE* out_;
};

}  // namespace handdraw
