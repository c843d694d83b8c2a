#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace handdraw {

// The error a command raises when a drawing operation fails or its arithmetic
// faults. Figure code never catches it: it unwinds the whole command, and the
// window reports its number and text to the user.
class RuntimeError : public std::runtime_error {
 public:
  // Error numbers the program can raise.
  static constexpr std::int32_t kInvalidArgument = 5;
  static constexpr std::int32_t kOverflow = 6;
  static constexpr std::int32_t kOutOfMemory = 7;
  static constexpr std::int32_t kDivisionByZero = 11;
  static constexpr std::int32_t kInvalidOperation = 16;
  static constexpr std::int32_t kInvalidPropertyValue = 380;

  RuntimeError(std::int32_t number, const std::string& text);

  [[nodiscard]] std::int32_t number() const noexcept { return number_; }
  [[nodiscard]] std::string text() const { return what(); }

  // The error for a drawing operation that answered with a negative status.
  static RuntimeError fromStatus(std::int32_t status);
  // The standard error for one of the numbers above.
  static RuntimeError of(std::int32_t number);

 private:
  std::int32_t number_;
};

}  // namespace handdraw
