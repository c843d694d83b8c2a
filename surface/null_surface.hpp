#pragma once

#include <cstdint>

#include "surface/surface.hpp"

namespace handdraw {

// A surface that draws nothing: what a figure costs without its drawing,
// or how many operations it makes (Figure::run counts them).
class NullSurface final : public Surface {
 public:
  Status DrawWidth(std::int16_t /*width*/) override { return kOk; }
  Status PSet(std::int16_t /*flags*/, float /*x*/, float /*y*/, Colour /*colour*/) override {
    return kOk;
  }
  Status Line(std::int16_t /*flags*/, float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/,
              Colour /*colour*/) override {
    return kOk;
  }
  Status Circle(std::int16_t /*flags*/, float /*x*/, float /*y*/, float /*radius*/,
                Colour /*colour*/, float /*start*/, float /*end*/, float /*aspect*/) override {
    return kOk;
  }
  Status Cls() override { return kOk; }
};

}  // namespace handdraw
