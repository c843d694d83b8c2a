// Sine and cosine, computed by the program itself rather than by the C
// library, so that every build gets the same bits. The C libraries differ in
// the last bit of about one value in twenty that the figures compute (the
// desktop's and the WebAssembly build's do); those differences were absorbed
// when points were narrowed to single precision, but only by luck.
//
// The method is the classic one from Sun's fdlibm, as kept in FreeBSD's msun
// and musl: reduce the argument to [-pi/4, pi/4] modulo pi/2 in two doubles,
// then evaluate a minimax polynomial. Its error is under one unit in the last
// place. Only plain IEEE double operations are used, each rounded on its own,
// so the result is the same on any conforming platform.
//
// ====================================================
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
// Developed at SunSoft, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
// ====================================================
// Optimized by Bruce D. Evans. Adapted from musl (MIT licence).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "figures/numeric.hpp"

namespace handdraw {
namespace {

std::uint32_t highWord(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<std::uint32_t>(bits >> 32U);
}

// sin(x + y) for |x| <= pi/4, where y is the tail of x (0 when x is exact).
double kernelSin(double x, double y, bool hasTail) {
  constexpr double S1 = -1.66666666666666324348e-01;
  constexpr double S2 = 8.33333333332248946124e-03;
  constexpr double S3 = -1.98412698298579493134e-04;
  constexpr double S4 = 2.75573137070700676789e-06;
  constexpr double S5 = -2.50507602534068634195e-08;
  constexpr double S6 = 1.58969099521155010221e-10;
  const double z = x * x;
  const double w = z * z;
  const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const double v = z * x;
  if (!hasTail) {
    return x + v * (S1 + z * r);
  }
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi/4.
double kernelCos(double x, double y) {
  constexpr double C1 = 4.16666666666666019037e-02;
  constexpr double C2 = -1.38888888888741095749e-03;
  constexpr double C3 = 2.48015872894767294178e-05;
  constexpr double C4 = -2.75573143513906633035e-07;
  constexpr double C5 = 2.08757232129817482790e-09;
  constexpr double C6 = -1.13596475577881948265e-11;
  const double z = x * x;
  const double w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  const double v = 1.0 - hz;
  return v + (((1.0 - v) - hz) + (z * r - x * y));
}

// The largest argument the reduction below handles: 2^20 x pi/2. No figure
// comes anywhere near it; their angles stay below a hundred radians.
constexpr std::uint32_t kMediumLimit = 0x413921fb;

// x reduced modulo pi/2: x = n pi/2 + (y0 + y1), |y0 + y1| <= pi/4. Returns n.
// pi/2 is taken in three pieces of 33 bits, as many as the cancellation
// needs, so the remainder is good to at least 85 bits.
int reduce(double x, double& y0, double& y1) {
  constexpr double kToInt = 1.5 / std::numeric_limits<double>::epsilon();
  constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPio2_1 = 1.57079632673412561417e+00;
  constexpr double kPio2_1t = 6.07710050650619224932e-11;
  constexpr double kPio2_2 = 6.07710050630396597660e-11;
  constexpr double kPio2_2t = 2.02226624879595063154e-21;
  constexpr double kPio2_3 = 2.02226624871116645580e-21;
  constexpr double kPio2_3t = 8.47842766036889956997e-32;
  const auto exponentOf = [](double v) { return static_cast<int>(highWord(v) >> 20U & 0x7ffU); };

  // n = rint(x / (pi/2)): adding and taking away 1.5 x 2^52 rounds to an
  // integer in the current rounding mode.
  double fn = (x * kTwoOverPi + kToInt) - kToInt;
  auto n = static_cast<int>(fn);
  double r = x - fn * kPio2_1;
  double w = fn * kPio2_1t;
  if (r - w < -kPiOver4) {
    --n;
    fn -= 1.0;
    r = x - fn * kPio2_1;
    w = fn * kPio2_1t;
  } else if (r - w > kPiOver4) {
    ++n;
    fn += 1.0;
    r = x - fn * kPio2_1;
    w = fn * kPio2_1t;
  }
  y0 = r - w;
  const int ex = static_cast<int>((highWord(x) & 0x7fffffffU) >> 20U);
  if (ex - exponentOf(y0) > 16) {  // cancellation: a second piece of pi/2
    double t = r;
    w = fn * kPio2_2;
    r = t - w;
    w = fn * kPio2_2t - ((t - r) - w);
    y0 = r - w;
    if (ex - exponentOf(y0) > 49) {  // and a third, which covers every case
      t = r;
      w = fn * kPio2_3;
      r = t - w;
      w = fn * kPio2_3t - ((t - r) - w);
      y0 = r - w;
    }
  }
  y1 = (r - y0) - w;
  return n;
}

// sin(x + turns x pi/2) for |x| > pi/4: cosine is sine a quarter turn on.
double sineOfReduced(double x, int turns) {
  const std::uint32_t ix = highWord(x) & 0x7fffffffU;
  if (ix >= 0x7ff00000) {  // infinity or NaN: NaN, and the invalid fault
    return x - x;
  }
  if (ix >= kMediumLimit) {
    return turns == 0 ? std::sin(x) : std::cos(x);
  }
  double y0 = 0.0;
  double y1 = 0.0;
  switch ((reduce(x, y0, y1) + turns) & 3) {
    case 0:
      return kernelSin(y0, y1, true);
    case 1:
      return kernelCos(y0, y1);
    case 2:
      return -kernelSin(y0, y1, true);
    default:
      return -kernelCos(y0, y1);
  }
}

}  // namespace

double Sin(double radians) {
  const std::uint32_t ix = highWord(radians) & 0x7fffffffU;
  if (ix <= 0x3fe921fb) {   // |x| <= pi/4
    if (ix < 0x3e500000) {  // |x| < 2^-26: sin x rounds to x
      return radians;
    }
    return kernelSin(radians, 0.0, false);
  }
  return sineOfReduced(radians, 0);
}

double Cos(double radians) {
  const std::uint32_t ix = highWord(radians) & 0x7fffffffU;
  if (ix <= 0x3fe921fb) {   // |x| <= pi/4
    if (ix < 0x3e46a09e) {  // |x| < 2^-27 sqrt 2: cos x rounds to 1
      return 1.0;
    }
    return kernelCos(radians, 0.0);
  }
  return sineOfReduced(radians, 1);
}

}  // namespace handdraw
