/*
 * Turns a float-status fault into its run-time error, clearing the flags first, and gives
 * productThenSum its out-of-line body.
 */
#include "figures/numeric.hpp"

#include <cfenv>

#include "surface/runtime_error.hpp"

namespace handdraw {

void raiseFloatFault(int flags) {
  std::feclearexcept(kFloatFaults);
  if ((flags & kDivisionByZeroFault) != 0) {
    throw RuntimeError::of(RuntimeError::kDivisionByZero);
  }
  if ((flags & kOverflowFault) != 0) {
    throw RuntimeError::of(RuntimeError::kOverflow);
  }
  // Neither division by zero nor overflow was set, so this is an invalid operation.
  throw RuntimeError::of(RuntimeError::kInvalidOperation);
}

double productThenSum(double a, double b, double c) { return a * b + c; }

}  // namespace handdraw
