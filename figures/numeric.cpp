#include "numeric.hpp"

#include <cfenv>
#include <limits>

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
  throw RuntimeError::of(RuntimeError::kInvalidOperation);
}

void causeFloatFaults(int flags) {
  volatile double zero = 0.0;
  volatile double huge = std::numeric_limits<double>::max();
  volatile double sink = 0.0;
  if ((flags & kInvalidFault) != 0) {
    sink = zero / zero;
  }
  if ((flags & kDivisionByZeroFault) != 0) {
    sink = 1.0 / zero;
  }
  if ((flags & kOverflowFault) != 0) {
    sink = huge * 2.0;
  }
  static_cast<void>(sink);
}

double productThenSum(double a, double b, double c) { return a * b + c; }

}  // namespace handdraw
