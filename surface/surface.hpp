#pragma once

#include <cstdint>

#include "surface/colour.hpp"

namespace handdraw {

// Every drawing operation answers with a status; a negative one is a failure
// whose negation is the error number to raise.
using Status = std::int32_t;
constexpr Status kOk = 0;

// Flags words of the call forms the program makes.
constexpr std::int16_t kFlagsColourAbsolute = 2;  // PSet and Circle: colour given, absolute
constexpr std::int16_t kFlagsBox = 0x16;          // Line: first corner and colour given, box form

// The canvas the figures draw on, in twips (15 to the pixel), origin at the
// top-left of the client area. A pen width set here lasts until set again.
class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&&) = delete;
  Surface& operator=(Surface&&) = delete;
  virtual ~Surface() = default;

  virtual Status DrawWidth(std::int16_t width) = 0;
  virtual Status PSet(std::int16_t flags, float x, float y, Colour colour) = 0;
  virtual Status Line(std::int16_t flags, float x1, float y1, float x2, float y2,
                      Colour colour) = 0;
  virtual Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour,
                        float start, float end, float aspect) = 0;
  virtual Status Cls() = 0;
};

}  // namespace handdraw
