/*
 * Builds the exceptions the program raises. of pairs a known error number with its standard text
 * and falls back to a general text for any other number. fromStatus turns a failing drawing status
 * into such an error.
 */
#include "surface/runtime_error.hpp"

#include <cstdint>
#include <string>

namespace handdraw {

RuntimeError::RuntimeError(std::int32_t number, const std::string& text)
    : std::runtime_error(text), number_(number) {}

RuntimeError RuntimeError::of(std::int32_t number) {
  switch (number) {
    case kInvalidArgument:
      return {number, "Invalid procedure call or argument"};
    case kOverflow:
      return {number, "Overflow"};
    case kOutOfMemory:
      return {number, "Out of memory"};
    case kDivisionByZero:
      return {number, "Division by zero"};
    case kInvalidOperation:
      return {number, "Invalid floating-point operation"};
    case kInvalidPropertyValue:
      return {number, "Invalid property value"};
    default:
      return {number, "Application-defined or object-defined error"};
  }
}

RuntimeError RuntimeError::fromStatus(std::int32_t status) {
  // A status is the negated error number. Widen first so that the most
  // negative status cannot overflow when negated.
  const std::int64_t widened = -static_cast<std::int64_t>(status);
  // Zero, a positive status, or a negation that does not fit in 32 bits becomes error 5 with the
  // raw status in its text. A status of -6 widens to 6 and gives Overflow.
  if (status >= 0 || widened > INT32_MAX) {
    return {kInvalidArgument, "Drawing operation failed with status " + std::to_string(status)};
  }
  return of(static_cast<std::int32_t>(widened));
}

}  // namespace handdraw
