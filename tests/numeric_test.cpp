#include "figures/numeric.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "surface/runtime_error.hpp"
#include "tests/fault_injection.hpp"

namespace handdraw {
namespace {

struct LoopCase {
  const char* name;
  double start;
  double end;
  double step;
  std::int64_t runs;
  double last;       // last counter value run
  double afterLast;  // the counter after the last addition (NaN: not checked)
};

std::vector<double> runLoop(double start, double end, double step) {
  std::vector<double> values;
  for (const double v : stepping(start, end, step)) {
    values.push_back(v);
  }
  return values;
}

// Every double loop of the figures. The shortcut floor((end - start) / step) + 1
// is wrong for half of them, so each count here comes from the running sum.
TEST(SteppingLoop, RunCountsAndLastValuesFollowTheRoundedRunningSum) {
  const double nan = std::nan("");
  const LoopCase cases[] = {
      {"wave", 2500, 5200, 0.2, 13501, 5199.999999997544, 5200.199999997544},
      {"large arch", 3.14, 0, -3.14 / 9999, 9999, 0.00031403140283038346, nan},
      {"small arch", 3.14, 0, -3.14 / 5555, 5555, 0.0005652565253609, nan},
      {"sun ring", 3.14, -3.14, -6.28 / 9999.0, 10000, -3.13999999999958, nan},
      {"radiating radius", 444, 1000, 0.4, 1391, 999.9999999999684, 1000.3999999999684},
      {"radiating angle", 0, 6.283192, 6.283192 / 32, 33, 6.283191999999994, nan},
      {"scanned angle", 3.14, -3.14, -6.28 / 16, 16, -2.7475000000000005, -3.1400000000000006},
      {"scanned radius", 444, 1000, 0.1, 5560, 999.9000000001264, 1000.0000000001264},
      {"short radius", 444, 666, 0.2, 1110, 665.8000000000311, 666.0000000000312},
      {"short angle", 3.14, -3.14, -6.28 / 64, 64, -3.0418750000000006, -3.1400000000000006},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> values = runLoop(c.start, c.end, c.step);
    ASSERT_EQ(static_cast<std::int64_t>(values.size()), c.runs);
    EXPECT_NEAR(values.back(), c.last, 1e-13);
    if (!std::isnan(c.afterLast)) {
      EXPECT_EQ(values.back() + c.step, c.afterLast);
    }
    // The counter only ever moves by one rounded addition.
    for (std::size_t i = 1; i < values.size(); ++i) {
      ASSERT_EQ(values[i], values[i - 1] + c.step) << "at run " << i;
    }
  }
}

TEST(SteppingLoop, WorkedExamplesHaveExactLastValues) {
  EXPECT_EQ(runLoop(2500, 5200, 0.2).back(), 5199.999999997544);
  EXPECT_EQ(runLoop(3.14, 0, -3.14 / 9999).back(), 0.00031403140283038346);
  EXPECT_EQ(runLoop(444, 1000, 0.1).back(), 999.9000000001264);
  EXPECT_EQ(runLoop(3.14, -3.14, -6.28 / 16).back(), -2.7475000000000005);
}

TEST(SteppingLoop, SixteenExactStepsWouldReachTheEndButTheRunningSumMissesIt) {
  const double step = -6.28 / 16;
  EXPECT_EQ(step * 16, -6.28);                        // the step is exactly a sixteenth
  EXPECT_EQ(3.14 + 16 * step, -3.14);                 // so start + 16 steps lands on the end...
  EXPECT_EQ(runLoop(3.14, -3.14, step).size(), 16U);  // ...yet the loop runs 16 times
}

TEST(SteppingLoop, AllIntegerLoopHasAnExactSixteenBitCounter) {
  std::vector<std::int16_t> values;
  for (const auto v : stepping(4600, 6600, 400)) {
    static_assert(std::is_same_v<decltype(v), const std::int16_t>);
    values.push_back(v);
  }
  EXPECT_EQ(values, (std::vector<std::int16_t>{4600, 5000, 5400, 5800, 6200, 6600}));
}

TEST(SteppingLoop, LoopsWhoseStartLiesBeyondTheirEndRunNoTime) {
  EXPECT_TRUE(runLoop(0, 3.14, -0.1).empty());
  EXPECT_TRUE(runLoop(5, 1, 0.5).empty());
  int runs = 0;
  for ([[maybe_unused]] const auto v : stepping(10, 1, 1)) {
    ++runs;
  }
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(runLoop(2, 2, -1).size(), 1U);  // the end is inclusive both ways
  EXPECT_EQ(runLoop(2, 2, 1).size(), 1U);
}

TEST(SteppingLoop, SixteenBitCounterOverflowIsARunTimeError) {
  const auto runToTheTop = [] {
    for ([[maybe_unused]] const auto v : stepping(32760, 32767, 4)) {
    }
  };
  try {
    runToTheTop();
    FAIL() << "expected an overflow";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::kOverflow);
  }
}

TEST(ColourCycle, RunsFromTheFirstIndexAndNeverWithTheLimit) {
  struct Case {
    std::int16_t first, change, limit;
    std::vector<std::int16_t> expected;
  };
  const Case cases[] = {
      {14, -1, 9, {14, 13, 12, 11, 10}},        // wave, small arches
      {9, 1, 14, {9, 10, 11, 12, 13}},          // large arch
      {9, 1, 15, {9, 10, 11, 12, 13, 14}},      // sun ring
      {9, 1, 16, {9, 10, 11, 12, 13, 14, 15}},  // rays
      {3, 1, 4, {3}},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> seen;
    for (const std::int16_t index : colourCycle(c.first, c.change, c.limit)) {
      seen.push_back(index);
    }
    EXPECT_EQ(seen, c.expected) << c.first << " by " << c.change << " to " << c.limit;
  }
}

TEST(Narrowing, RoundsToTheNearestSingle) {
  struct Case {
    double value;
    float single;
  };
  const Case cases[] = {
      {3577.76008072014, 3577.760009765625F},
      {2500.2, 2500.199951171875F},
      {5199.999999997544, 5200.0F},
      {7740.00032975084, 7740.00048828125F},  // the first ring point
      {999.5859102417135, 999.5859375F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toSingle(c.value), c.single) << c.value;
  }
}

// Arguments where the desktop's C library and the program's own sine and
// cosine differ in the last bit; the program's values are the classic
// method's, which every build computes the same way.
TEST(Trigonometry, GivesTheSameBitsInEveryBuild) {
  struct Case {
    double x, sine, cosine;
  };
  const Case cases[] = {
      {0x1.11eb0b7c3504cp+3, 0x1.85a054a70a7ep-1, -0x1.4c2aeb9d67a4p-1},
      {0x1.1292b7fe08afp+3, 0x1.7ebf10957f6f6p-1, -0x1.5412887eb9937p-1},
      {0x1.b8f455a7d2418p+2, 0x1.23eeedcaddf1ep-1, 0x1.a49e0965d8c5p-1},
      {0x1.c5124d099e0e7p+1, -0x1.8ce76d45bd782p-2, -0x1.d7f9b56e57662p-1},
      {0x1.14dd93c46d82cp+3, 0x1.656c61a9186b4p-1, -0x1.6e988b7bc4e47p-1},
      {0x1.4b9dcd7060bb2p+3, -0x1.9cefa69a0ded3p-1, -0x1.2eb364be8ed2bp-1},
      {-0x1.0ec41dd1a21eap-3, -0x1.0dfa5b9f53d93p-3, 0x1.fb8821d609763p-1},
      {-0x1.6da6612839042p-2, -0x1.65edcaba19df9p-2, 0x1.dfb42bdb7797ep-1},
      {-0x1.7a60d4562e09fp-2, -0x1.71d38be447182p-2, 0x1.dd7138538447ep-1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(Sin(c.x), c.sine);
    EXPECT_EQ(Cos(c.x), c.cosine);
  }
}

TEST(Trigonometry, StaysWithinOneUnitInTheLastPlaceOfTheCLibrary) {
  // Every path of the argument reduction: arguments too small to reduce,
  // those near the multiples of pi/2 (where it takes a second and third
  // piece of pi/2), the medium range the figures use, and beyond it.
  std::vector<double> xs = {0.0,
                            1e-300,
                            1e-9,
                            0.5,
                            0.785398,
                            1.5707963267948966,
                            3.141592653589793,
                            4.71238898038469,
                            6.283185307179586,
                            7.0685834705770345,
                            39.0,
                            1e5,
                            1.6e6,
                            1e7,
                            1e300};
  for (int i = -20000; i <= 20000; ++i) {
    xs.push_back(i * 0.0123456789);
    xs.push_back(i * 1.5707963267948966 / 64);  // near and on multiples of pi/2
  }
  const auto withinOneUlp = [](double a, double b) { return a == b || std::nextafter(a, b) == b; };
  int off = 0;
  for (const double x : xs) {
    for (const double v : {x, -x}) {
      if (!withinOneUlp(Sin(v), std::sin(v)) || !withinOneUlp(Cos(v), std::cos(v))) {
        ADD_FAILURE() << "at " << v << ": " << Sin(v) << " " << Cos(v);
        if (++off > 5) {
          return;
        }
      }
    }
  }
}

TEST(Trigonometry, SpecialArgumentsBehaveAsTheCLibrary) {
  EXPECT_TRUE(std::signbit(Sin(-0.0)));
  EXPECT_EQ(Sin(0x1p-30), 0x1p-30);
  EXPECT_EQ(Cos(0x1p-30), 1.0);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isnan(Sin(INFINITY)));
  EXPECT_TRUE(std::isnan(Cos(-INFINITY)));
  // The figures' float-status check sees an invalid operation.
  EXPECT_NE(std::fetestexcept(FE_INVALID), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isnan(Sin(NAN)));
}

// A fused multiply-add keeps the exact product; these operands make that
// difference visible. If someone builds with contraction on a machine that
// fuses, or with fast-math, this fails.
TEST(FloatingPointBuild, ProductIsRoundedBeforeTheSum) {
#if defined(__FAST_MATH__)
  FAIL() << "built with -ffast-math";
#endif
  const double a = 1.0 + 0x1p-30;
  const double b = 1.0 - 0x1p-30;
  const double c = -1.0;
  // Exactly, a*b = 1 - 2^-60, which rounds to 1: separately rounded, the sum
  // is 0; fused, it is -2^-60.
  EXPECT_EQ(productThenSum(a, b, c), 0.0);
  EXPECT_EQ(std::fma(a, b, c), -0x1p-60);
}

TEST(ValueOperators, OverflowAndDivisionByZeroRaiseTheirErrors) {
  struct Case {
    const char* name;
    double (*op)(double, double);
    double a, b;
    std::int32_t error;
  };
  const Case cases[] = {
      {"add", vAdd, 1e308, 1e308, RuntimeError::kOverflow},
      {"sub", vSub, -1e308, 1e308, RuntimeError::kOverflow},
      {"mul", vMul, 1e200, 1e200, RuntimeError::kOverflow},
      {"div by zero", vDiv, 1.0, 0.0, RuntimeError::kDivisionByZero},
      {"zero by zero", vDiv, 0.0, 0.0, RuntimeError::kDivisionByZero},
      {"div overflow", vDiv, 1e300, 1e-300, RuntimeError::kOverflow},
  };
  for (const Case& c : cases) {
    try {
      c.op(c.a, c.b);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error) << c.name;
    }
  }
  EXPECT_EQ(vDiv(1.0, 4.0), 0.25);
  EXPECT_EQ(vSub(3700, 122.23991927986), 3700 - 122.23991927986);
}

TEST(FloatStatusCheck, RaisesTheErrorForTheFaultThatIsSet) {
  struct Case {
    int flag;
    std::int32_t error;
  };
  const Case cases[] = {
      {FE_DIVBYZERO, RuntimeError::kDivisionByZero},
      {FE_OVERFLOW, RuntimeError::kOverflow},
      {FE_INVALID, RuntimeError::kInvalidOperation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flag " + std::to_string(c.flag));
    clearFloatFaults();
    testing::causeFloatFaults(c.flag);
    try {
      checked(1.0);
      ADD_FAILURE() << "flag " << c.flag << " not seen";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST(FloatStatusCheck, IgnoresUnderflowAndInexactAndForgetsClearedFaults) {
  clearFloatFaults();
  volatile double tiny = 1e-300;
  volatile double sink = tiny * tiny;  // underflow and inexact
  static_cast<void>(sink);
  EXPECT_EQ(checked(2.5), 2.5);
  testing::causeFloatFaults(FE_DIVBYZERO);
  clearFloatFaults();
  EXPECT_EQ(checked(2.5), 2.5);
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(FloatStatusCheck, SeesARealDivisionByZeroComputedJustBefore) {
  clearFloatFaults();
  volatile double zero = 0.0;
  try {
    checked(1.0 / zero);
    FAIL() << "division by zero not seen";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::kDivisionByZero);
  }
}

}  // namespace
}  // namespace handdraw
