#pragma once

// The numeric rules every figure shares: the stepping loop, the colour cycle,
// the float-status check and the checked value operators.

#include <cfenv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "surface/runtime_error.hpp"

namespace handdraw {

// ---------------------------------------------------------------- integers

// 16-bit addition as the run-time library does it: exact, and an overflow is
// a run-time error rather than a silent wrap.
inline std::int16_t addInt16(std::int16_t a, std::int16_t b) {
  const std::int32_t sum = std::int32_t{a} + std::int32_t{b};
  if (sum > std::numeric_limits<std::int16_t>::max() ||
      sum < std::numeric_limits<std::int16_t>::min()) {
    throw RuntimeError::of(RuntimeError::kOverflow);
  }
  return static_cast<std::int16_t>(sum);
}

inline std::int16_t toInt16(std::integral auto v) {
  if (v > std::numeric_limits<std::int16_t>::max() ||
      v < std::numeric_limits<std::int16_t>::min()) {
    throw RuntimeError::of(RuntimeError::kOverflow);
  }
  return static_cast<std::int16_t>(v);
}

// ---------------------------------------------------------- stepping loops

// An inclusive loop over a counter. Start, end and step are taken once, when
// the loop is set up; the counter then advances by one rounded addition per
// run, so the number of runs follows from the drifting running sum and never
// from start + k * step.
template <typename Counter>
class Stepping {
 public:
  struct Sentinel {};

  class Iterator {
   public:
    Iterator(Counter counter, Counter end, Counter step)
        : counter_(counter), end_(end), step_(step) {}

    Counter operator*() const { return counter_; }

    Iterator& operator++() {
      if constexpr (std::is_same_v<Counter, double>) {
        counter_ = counter_ + step_;
      } else {
        counter_ = addInt16(counter_, step_);
      }
      return *this;
    }

    // The end is inclusive in the direction of the step; the test comes
    // before every run, the first included.
    bool operator!=(Sentinel /*unused*/) const {
      return step_ >= 0 ? counter_ <= end_ : counter_ >= end_;
    }

   private:
    Counter counter_;
    Counter end_;
    Counter step_;
  };

  Stepping(Counter start, Counter end, Counter step) : start_(start), end_(end), step_(step) {}

  [[nodiscard]] Iterator begin() const { return Iterator(start_, end_, step_); }
  [[nodiscard]] Sentinel end() const { return {}; }

 private:
  Counter start_;
  Counter end_;
  Counter step_;
};

// Integer start, end and step give a 16-bit counter with exact values; any
// double among them makes all three doubles.
template <typename S, typename E, typename T>
requires std::is_arithmetic_v<S> && std::is_arithmetic_v<E> && std::is_arithmetic_v<T>
auto stepping(S start, E end, T step) {
  if constexpr (std::is_integral_v<S> && std::is_integral_v<E> && std::is_integral_v<T>) {
    return Stepping<std::int16_t>(toInt16(start), toInt16(end), toInt16(step));
  } else {
    return Stepping<double>(static_cast<double>(start), static_cast<double>(end),
                            static_cast<double>(step));
  }
}

// ------------------------------------------------------------ colour cycle

// Runs with the first index, changes it by +1 or -1 after each run, and stops
// as soon as the index equals the limit, which is therefore never run.
class ColourCycle {
 public:
  struct Sentinel {};

  class Iterator {
   public:
    Iterator(std::int16_t index, std::int16_t change, std::int16_t limit)
        : index_(index), change_(change), limit_(limit) {}

    std::int16_t operator*() const { return index_; }
    Iterator& operator++() {
      index_ = addInt16(index_, change_);
      finished_ = index_ == limit_;
      return *this;
    }
    bool operator!=(Sentinel /*unused*/) const { return !finished_; }

   private:
    std::int16_t index_;
    std::int16_t change_;
    std::int16_t limit_;
    bool finished_ = false;
  };

  ColourCycle(std::int16_t first, std::int16_t change, std::int16_t limit)
      : first_(first), change_(change), limit_(limit) {}

  [[nodiscard]] Iterator begin() const { return Iterator(first_, change_, limit_); }
  [[nodiscard]] Sentinel end() const { return {}; }

 private:
  std::int16_t first_;
  std::int16_t change_;
  std::int16_t limit_;
};

inline ColourCycle colourCycle(std::int16_t first, std::int16_t change, std::int16_t limit) {
  return {first, change, limit};
}

// ------------------------------------------------------- float-status check

// The three faults the check looks for. Underflow and inexact results are
// not faults.
#if defined(FE_DIVBYZERO)
constexpr int kInvalidFault = FE_INVALID;
constexpr int kDivisionByZeroFault = FE_DIVBYZERO;
constexpr int kOverflowFault = FE_OVERFLOW;
#else
// WebAssembly keeps no floating-point status: a faulting operation leaves an
// infinity or a NaN and no flag to read, so there the check never fires (the
// value operators below still catch an overflow by its result).
constexpr int kInvalidFault = 0;
constexpr int kDivisionByZeroFault = 0;
constexpr int kOverflowFault = 0;
#endif
constexpr int kFloatFaults = kInvalidFault | kDivisionByZeroFault | kOverflowFault;

// The faults raised so far.
inline int floatFaults() { return kFloatFaults == 0 ? 0 : std::fetestexcept(kFloatFaults); }

// Forgets the faults raised so far. The figure driver calls it after every
// drawing operation and each time it hands control back to a figure, so that
// a check sees only the figure's own arithmetic since its last operation.
inline void clearFloatFaults() {
  // Testing first is much cheaper than clearing: the flags are almost never
  // set, and clearing rewrites the floating-point environment.
  if (floatFaults() != 0) {
    std::feclearexcept(kFloatFaults);
  }
}

[[noreturn]] void raiseFloatFault(int flags);

// Passes a freshly computed value through the float-status check.
inline double checked(double value) {
#if defined(__GNUC__) && !defined(__wasm__)
  // Make sure the value is computed before the flags are read: the compiler
  // knows nothing of the float status, and would otherwise be free to move
  // the arithmetic past the library call that reads it.
  __asm__ volatile("" : "+m"(value) : : "memory");
#endif
  if (const int flags = floatFaults(); flags != 0) {
    raiseFloatFault(flags);
  }
  return value;
}

// ---------------------------------------------------------- value operators

// Arithmetic through the run-time library's value operators: each operation
// is one rounded IEEE double operation, and an overflow or a division by zero
// raises its run-time error on the spot.
inline double valueResult(double r) {
  if (!std::isfinite(r)) {
    throw RuntimeError::of(RuntimeError::kOverflow);
  }
  return r;
}
inline double vAdd(double a, double b) { return valueResult(a + b); }
inline double vSub(double a, double b) { return valueResult(a - b); }
inline double vMul(double a, double b) { return valueResult(a * b); }
inline double vDiv(double a, double b) {
  if (b == 0.0) {
    throw RuntimeError::of(RuntimeError::kDivisionByZero);
  }
  return valueResult(a / b);
}

// Sine and cosine, the same to the last bit in every build (trig.cpp): C
// libraries differ there, and a last-bit difference can move a point that
// lies on the edge between two single-precision values.
double Sin(double radians);
double Cos(double radians);

// Coordinates go to the surface in single precision, rounded to nearest as
// the very last step.
inline float toSingle(double v) { return static_cast<float>(v); }

// a * b + c with the product rounded before the sum. Exists so a test can
// prove the build keeps the two roundings apart.
double productThenSum(double a, double b, double c);

}  // namespace handdraw
