#include "numeric.hpp"

#include <cfenv>
#include <limits>

#include "surface/runtime_error.hpp"

namespace handdraw {

void raiseFloatFault(int flags) {
  std::feclearexcept(kFloatFaults);
  if ((flags & FE_DIVBYZERO) != 0) {
    throw RuntimeError::of(RuntimeError::kDivisionByZero);
  }
  if ((flags & FE_OVERFLOW) != 0) {
    throw RuntimeError::of(RuntimeError::kOverflow);
  }
  throw RuntimeError::of(RuntimeError::kInvalidOperation);
}

void causeFloatFaults(int flags) {
  volatile double zero = 0.0;
  volatile double huge = std::numeric_limits<double>::max();
  volatile double sink = 0.0;
  if ((flags & FE_INVALID) != 0) {
    sink = zero / zero;
  }
  if ((flags & FE_DIVBYZERO) != 0) {
    sink = 1.0 / zero;
  }
  if ((flags & FE_OVERFLOW) != 0) {
    sink = huge * 2.0;
  }
  static_cast<void>(sink);
}

double productThenSum(double a, double b, double c) { return a * b + c; }

}  // namespace handdraw
