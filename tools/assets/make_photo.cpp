// make-photo OUTPUT.jpg: paints the program's landscape photograph (an
// elevated view across a city park with a lake, pillar-like towers and trees
// in front, high-rise blocks on the left, hazy hills and a tall chimney under
// a pale sky) and encodes it as a baseline 4:2:0 JPEG of about 64 KB.
//
// Everything is computed from fixed formulas and an integer hash, so two runs
// write the same bytes. The scene is painted at twice the size and averaged
// down, which gives soft edges without aliasing.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 422;
constexpr int kScale = 2;  // supersampling factor per axis
constexpr long kTargetBytes = 64289;

struct Rgb {
  float r, g, b;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb mix(Rgb a, Rgb b, float t) { return a * (1.0F - t) + b * t; }
float clamp01(float v) { return std::min(1.0F, std::max(0.0F, v)); }
float smooth(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0F - 2.0F * t);
}

// ------------------------------------------------------------------ noise

std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343U ^
                    static_cast<std::uint32_t>(y) * 0xd8163841U ^ seed * 0xcb1ab31fU;
  h ^= h >> 13U;
  h *= 0x5bd1e995U;
  h ^= h >> 15U;
  return h;
}
float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  return static_cast<float>(hash(x, y, seed) & 0xFFFFU) / 65535.0F;
}
// Smooth value noise in [0, 1].
float noise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iy = static_cast<std::int32_t>(fy);
  const float tx = x - fx;
  const float ty = y - fy;
  const float sx = tx * tx * (3 - 2 * tx);
  const float sy = ty * ty * (3 - 2 * ty);
  const float a = lattice(ix, iy, seed);
  const float b = lattice(ix + 1, iy, seed);
  const float c = lattice(ix, iy + 1, seed);
  const float d = lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}
// Fractal noise in about [0, 1].
float fbm(float x, float y, std::uint32_t seed, int octaves = 5) {
  float sum = 0;
  float amp = 0.5F;
  float norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise(x, y, seed + static_cast<std::uint32_t>(i) * 101U);
    norm += amp;
    x = x * 2.03F + 17.1F;
    y = y * 2.03F + 9.7F;
    amp *= 0.5F;
  }
  return sum / norm;
}

// ------------------------------------------------------------------ scene
// Coordinates u, v are in final-image pixels (0..800, 0..422), v downwards.

Rgb hazeColour(float v) {
  return mix(Rgb{0.86F, 0.88F, 0.89F}, Rgb{0.80F, 0.83F, 0.84F}, clamp01((v - 120) / 200));
}
Rgb hazed(Rgb c, float v, float amount) { return mix(c, hazeColour(v), clamp01(amount)); }

Rgb sky(float u, float v) {
  const float t = clamp01(v / 175.0F);
  Rgb c = mix(Rgb{0.70F, 0.78F, 0.87F}, Rgb{0.90F, 0.91F, 0.90F}, std::pow(t, 0.8F));
  // A bright, diffuse sun glow high on the right of the middle.
  const float du = (u - 533.0F) / 220.0F;
  const float dv = (v - 67.0F) / 160.0F;
  const float glow = std::exp(-(du * du + dv * dv) * 2.0F);
  c = mix(c, Rgb{0.97F, 0.96F, 0.92F}, 0.55F * glow);
  // Thin, high cloud veils.
  const float cloud = smooth(0.52F, 0.8F, fbm(u / 160.0F, v / 38.0F, 11));
  c = mix(c, Rgb{0.95F, 0.95F, 0.94F}, 0.45F * cloud);
  return c;
}

float farRidge(float u) {
  return 142.0F + 22.0F * fbm(u / 150.0F, 0.5F, 21, 4) - 8.0F * std::sin(u / 230.0F);
}
float nearRidge(float u) {
  return 168.0F + 18.0F * fbm(u / 80.0F, 3.5F, 22, 5) - 6.0F * std::cos(u / 170.0F);
}
float canopyLine(float u) {
  return 203.0F + 7.0F * fbm(u / 5.0F, 7.0F, 23, 3) + 9.0F * fbm(u / 40.0F, 3.0F, 27, 3);
}
float lakeTop(float u) { return 240.0F + 5.0F * fbm(u / 45.0F, 1.0F, 24, 4); }
float lakeBottom(float u) {
  return 316.0F + 10.0F * fbm(u / 55.0F, 2.0F, 25, 4) + 0.00035F * (u - 430) * (u - 430);
}

struct Tower {
  float left, right, top;
  float haze;
  Rgb tint;
};
// Back to front: the farther blocks are hazier.
constexpr std::array<Tower, 10> kBlocks = {{
    {236, 252, 146, 0.70F, {0.78F, 0.77F, 0.74F}},
    {292, 306, 156, 0.72F, {0.80F, 0.80F, 0.78F}},
    {196, 222, 118, 0.62F, {0.74F, 0.74F, 0.73F}},
    {168, 190, 132, 0.58F, {0.83F, 0.79F, 0.72F}},
    {132, 166, 92, 0.52F, {0.78F, 0.78F, 0.77F}},
    {96, 124, 70, 0.46F, {0.70F, 0.71F, 0.72F}},
    {60, 100, 104, 0.44F, {0.84F, 0.80F, 0.73F}},
    {30, 64, 58, 0.40F, {0.76F, 0.76F, 0.76F}},
    {0, 34, 84, 0.36F, {0.66F, 0.67F, 0.69F}},
    {112, 140, 150, 0.42F, {0.82F, 0.81F, 0.78F}},
}};

Rgb highRise(const Tower& t, float u, float v, float& alpha) {
  // A small plant room on the roof, off centre.
  const float roomLeft = t.left + (t.right - t.left) * 0.55F;
  const bool room = u >= roomLeft && u < roomLeft + 5 && v >= t.top - 4 && v < t.top;
  alpha = ((u >= t.left && u < t.right && v >= t.top) || room) ? 1.0F : 0.0F;
  if (alpha == 0) {
    return {};
  }
  const float across = (u - t.left) / (t.right - t.left);
  // Lit from the upper right: the left part of each block is its shaded side.
  const float shade = across < 0.28F ? 0.74F : 1.0F - 0.08F * across;
  Rgb c = t.tint * shade;
  const bool windowRow = std::fmod(v - t.top, 3.5F) < 1.4F;
  const bool windowCol = std::fmod(u - t.left, 2.6F) < 1.3F;
  if (windowRow && windowCol && v > t.top + 2 && !room) {
    const float lit = lattice(static_cast<int>(u / 2.6F), static_cast<int>(v / 3.5F), 31);
    c = mix(c, Rgb{0.30F, 0.36F, 0.42F}, 0.35F + 0.3F * lit);
  }
  c = c * (0.92F + 0.12F * fbm(u / 6.0F, v / 9.0F, 32, 3));
  return hazed(c, v, t.haze);
}

Rgb foliage(float u, float v, std::uint32_t seed, float light) {
  const float n = fbm(u / 7.0F, v / 6.0F, seed, 5);
  const float fine = noise(u * 1.3F, v * 1.3F, seed + 7);
  Rgb dark{0.09F, 0.16F, 0.08F};
  Rgb lit{0.30F, 0.42F, 0.20F};
  Rgb c = mix(dark, lit, clamp01(n * 1.3F - 0.2F) * light);
  return c * (0.85F + 0.3F * fine);
}

struct Pillar {
  float centre, halfWidth, top;
};
constexpr std::array<Pillar, 6> kPillars = {{
    {92, 6.5F, 196},
    {128, 5.5F, 226},
    {606, 6.0F, 214},
    {648, 7.0F, 186},
    {722, 6.0F, 232},
    {770, 7.5F, 204},
}};

Rgb pillar(const Pillar& p, float u, float v, float& alpha) {
  // Slightly tapered, with a small domed cap.
  const float taper = 1.0F - 0.18F * clamp01((422.0F - v) / (422.0F - p.top));
  const float half = p.halfWidth * taper;
  const float d = (u - p.centre) / half;
  const float capRadius = half * 1.1F;
  const float cu = (u - p.centre) / capRadius;
  const float cv = (v - p.top) / capRadius;
  const bool cap = v < p.top && cu * cu + cv * cv < 1.0F;
  alpha = ((std::fabs(d) < 1.0F && v >= p.top) || cap) ? 1.0F : 0.0F;
  if (alpha == 0) {
    return {};
  }
  // A round shaft lit from the right, with a joint every few metres.
  const float dd = cap ? cu : d;
  const float lit = clamp01(0.5F + 0.4F * std::sqrt(std::max(0.0F, 1 - dd * dd)) + 0.25F * dd);
  Rgb c = Rgb{0.74F, 0.72F, 0.68F} * (0.45F + 0.55F * lit);
  if (!cap && std::fmod(v - p.top, 14.0F) < 1.2F) {
    c = c * 0.8F;
  }
  c = c * (0.93F + 0.1F * fbm(u / 2.0F, v / 5.0F, 41, 3));
  return hazed(c, v, 0.2F);
}

struct Crown {
  float u, v, radius;
  std::uint32_t seed;
};

bool inLake(float u, float v);

// Tree crowns of the park, back to front, larger the nearer they stand.
const std::vector<Crown>& crowns() {
  static const std::vector<Crown> list = [] {
    std::vector<Crown> out;
    for (std::uint32_t k = 0; out.size() < 420 && k < 20000; ++k) {
      const float u = lattice(static_cast<std::int32_t>(k), 1, 201) * 820.0F - 10.0F;
      const float r0 = lattice(static_cast<std::int32_t>(k), 2, 202);
      const float v = 236.0F + std::pow(r0, 0.7F) * 200.0F;
      // Denser towards the sides and the front; none in the water.
      const float keep = lattice(static_cast<std::int32_t>(k), 3, 203);
      const float sides = smooth(260.0F, 40.0F, std::min(u, 800.0F - u));
      const float front = clamp01((v - 310.0F) / 110.0F);
      const float cluster = fbm(u / 90.0F, v / 60.0F, 204, 3);
      if (keep > 0.2F + 0.35F * sides + 0.2F * front + 0.6F * (cluster - 0.5F)) {
        continue;
      }
      if (inLake(u, v + 4.0F)) {
        continue;
      }
      const float nearness = clamp01((v - 230.0F) / 190.0F);
      const float radius = (3.0F + 20.0F * nearness) *
                           (0.75F + 0.5F * lattice(static_cast<std::int32_t>(k), 4, 205));
      out.push_back({u, v, radius, k});
    }
    std::sort(out.begin(), out.end(), [](const Crown& a, const Crown& b) { return a.v < b.v; });
    return out;
  }();
  return list;
}

// A round, leafy crown lit from the upper right; alpha 0 outside it.
Rgb crown(const Crown& t, float u, float v, float& alpha) {
  const float du = (u - t.u) / t.radius;
  const float dv = (v - t.v) / (t.radius * 0.9F);
  const float edge = 0.28F * (fbm(u / 2.5F, v / 2.5F, t.seed % 97U + 300U, 3) - 0.5F);
  const float d = std::sqrt(du * du + dv * dv) + edge;
  alpha = d < 1.0F ? 1.0F : 0.0F;
  if (alpha == 0) {
    return {};
  }
  const float nz = std::sqrt(std::max(0.0F, 1.0F - std::min(1.0F, du * du + dv * dv)));
  const float light = clamp01(0.25F + 0.55F * (0.55F * du - 0.6F * dv + 0.6F * nz));
  const float leaves =
      noise(u * 0.9F, v * 0.9F, 310) * 0.6F + noise(u * 2.1F, v * 2.1F, 311) * 0.4F;
  const float hue = lattice(static_cast<std::int32_t>(t.seed), 9, 312);
  const Rgb dark = mix(Rgb{0.07F, 0.13F, 0.07F}, Rgb{0.10F, 0.12F, 0.06F}, hue);
  const Rgb lit = mix(Rgb{0.34F, 0.46F, 0.22F}, Rgb{0.45F, 0.48F, 0.24F}, hue);
  Rgb c = mix(dark, lit, clamp01(light * (0.55F + 0.7F * leaves)));
  const float nearness = clamp01((t.v - 230.0F) / 190.0F);
  return hazed(c, v, 0.22F * (1.0F - nearness));
}

bool inLake(float u, float v) {
  const float ends = std::fabs(u - 430.0F) - 330.0F + 25.0F * fbm(v / 20.0F, 4.0F, 26);
  return v > lakeTop(u) && v < lakeBottom(u) && ends < 0;
}

Rgb scene(float u, float v) {
  Rgb c = sky(u, v);

  // The tall chimney, far off, rising from behind the hills.
  const float chimneyHalf = 2.0F + 1.5F * clamp01((v - 40) / 140);
  if (std::fabs(u - 688.0F) < chimneyHalf && v > 40) {
    Rgb ch = std::fabs(u - 688.0F) < chimneyHalf * 0.4F ? Rgb{0.60F, 0.58F, 0.56F}
                                                        : Rgb{0.52F, 0.50F, 0.49F};
    if (v < 52 && std::fmod(v, 6.0F) < 3.0F) {
      ch = Rgb{0.62F, 0.45F, 0.42F};
    }
    c = hazed(ch, v, 0.55F);
  }
  // Its faint smoke drifting right.
  {
    const float along = (u - 688.0F) / 90.0F;
    if (along > -0.05F && along < 1.4F) {
      const float centre = 36.0F - 14.0F * along;
      const float spread = 3.0F + 14.0F * along;
      const float density = std::exp(-std::pow((v - centre) / spread, 2.0F)) *
                            (1.0F - along / 1.4F) * fbm(u / 14.0F, v / 9.0F, 51);
      c = mix(c, Rgb{0.84F, 0.84F, 0.83F}, clamp01(density * 0.9F));
    }
  }

  // Hills, the farther one fainter.
  if (v > farRidge(u)) {
    const Rgb hill = Rgb{0.50F, 0.57F, 0.58F} * (0.9F + 0.2F * fbm(u / 30.0F, v / 20.0F, 61));
    c = hazed(hill, v, 0.62F);
  }
  if (v > nearRidge(u)) {
    const float forest = smooth(0.45F, 0.65F, fbm(u / 25.0F, v / 10.0F, 63));
    const Rgb hill = mix(Rgb{0.40F, 0.47F, 0.40F}, Rgb{0.26F, 0.35F, 0.30F}, forest) *
                     (0.85F + 0.3F * fbm(u / 6.0F, v / 4.0F, 62));
    c = hazed(hill, v, 0.42F);
  }

  // Morning mist gathers low over the far city.
  c = mix(c, hazeColour(v), 0.35F * smooth(150.0F, 212.0F, v) * (1.0F - smooth(212.0F, 230.0F, v)));

  // High-rise blocks on the left.
  for (const Tower& t : kBlocks) {
    float alpha = 0;
    const Rgb b = highRise(t, u, v, alpha);
    if (alpha > 0) {
      c = b;
    }
  }

  // The city's trees beyond the lake.
  if (v > canopyLine(u)) {
    c = hazed(foliage(u, v, 71, 0.8F), v, 0.30F);
  }

  // The lake, mirroring the sky and the far shore, rippled.
  const float top = lakeTop(u);
  const float bottom = lakeBottom(u);
  const float ends = std::fabs(u - 430.0F) - 330.0F + 25.0F * fbm(v / 20.0F, 4.0F, 26);
  if (v > top && v < bottom && ends < 0) {
    const float depth = (v - top) / (bottom - top);
    const float mirrored = top - (v - top) * 1.6F;
    Rgb water = mix(sky(u, std::max(mirrored, 0.0F)), Rgb{0.47F, 0.55F, 0.56F}, 0.35F);
    // The dark band of the far shore's trees in the water.
    water = mix(water, Rgb{0.18F, 0.25F, 0.20F}, 0.55F * (1.0F - smooth(0.0F, 0.22F, depth)));
    const float ripple = fbm(u / 26.0F, v / 1.6F, 81, 4);
    water = water * (0.9F + 0.2F * ripple);
    water = mix(water, Rgb{0.40F, 0.47F, 0.48F}, 0.3F * depth);
    // The hazy sun's glitter, broken up by the ripples.
    const float glint =
        std::exp(-std::pow((u - 540.0F) / 60.0F, 2.0F)) * smooth(0.62F, 0.85F, ripple);
    water = mix(water, Rgb{0.93F, 0.93F, 0.90F}, 0.5F * glint);
    c = hazed(water, v, 0.18F);
  } else if (v > top - 1 && ends < 8 && v < bottom + 4) {
    c = hazed(Rgb{0.42F, 0.44F, 0.36F}, v, 0.2F);  // the shore
  }

  // The park in front: lawns and paths under trees.
  if (v >= bottom + 3 || (ends >= 0 && v > top)) {
    const float lawnNoise = fbm(u / 22.0F, v / 10.0F, 91);
    Rgb ground = mix(Rgb{0.24F, 0.31F, 0.17F}, Rgb{0.42F, 0.46F, 0.29F}, lawnNoise);
    ground = ground * (0.9F + 0.2F * noise(u * 0.7F, v * 1.4F, 92));
    const float path = std::fabs(v - (350.0F + 0.12F * u + 10.0F * std::sin(u / 60.0F)));
    if (path < 2.5F) {
      ground = Rgb{0.70F, 0.67F, 0.58F};
    }
    const float nearness = clamp01((v - 300.0F) / 122.0F);
    // Crown shadows fall to the lower left.
    for (const Crown& t : crowns()) {
      const float su = (u - (t.u - t.radius * 0.5F)) / (t.radius * 1.1F);
      const float sv = (v - (t.v + t.radius * 0.7F)) / (t.radius * 0.45F);
      if (su * su + sv * sv < 1.0F) {
        ground = ground * 0.55F;
        break;
      }
    }
    c = hazed(ground, v, 0.12F * (1.0F - nearness));
  }

  // The pillar-like towers rise out of the trees; the crowns in front of a
  // tower's foot hide it.
  for (const Pillar& p : kPillars) {
    float alpha = 0;
    const Rgb col = pillar(p, u, v, alpha);
    if (alpha > 0) {
      c = col;
    }
  }
  for (const Crown& t : crowns()) {
    if (std::fabs(u - t.u) > t.radius * 1.4F || std::fabs(v - t.v) > t.radius * 1.4F) {
      continue;
    }
    float alpha = 0;
    const Rgb col = crown(t, u, v, alpha);
    if (alpha > 0) {
      c = col;
    }
  }
  return c;
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0F)); }

std::vector<std::uint8_t> paint() {
  // The scene, averaged down from the supersampled grid.
  std::vector<Rgb> image(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < kScale; ++sy) {
        for (int sx = 0; sx < kScale; ++sx) {
          const float u = static_cast<float>(x) + (static_cast<float>(sx) + 0.5F) / kScale;
          const float v = static_cast<float>(y) + (static_cast<float>(sy) + 0.5F) / kScale;
          sum = sum + scene(u, v);
        }
      }
      image[static_cast<std::size_t>(y * kWidth + x)] = sum * (1.0F / (kScale * kScale));
    }
  }
  const auto at = [&](int x, int y) {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    return image[static_cast<std::size_t>(y * kWidth + x)];
  };
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // A lens is never perfectly sharp: a little of a 3 x 3 blur.
      Rgb blur =
          (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1)) * 1.0F +
          (at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y)) * 2.0F + at(x, y) * 4.0F;
      Rgb c = mix(at(x, y), blur * (1.0F / 16.0F), 0.6F);
      // Haze over the whole view: a little washed out, blacks lifted.
      const float grey = 0.3F * c.r + 0.59F * c.g + 0.11F * c.b;
      c = mix(c, Rgb{grey, grey, grey}, 0.12F);
      c = c * 0.94F + Rgb{0.05F, 0.05F, 0.055F};
      // A soft lens fall-off, a gentle tone curve and fine grain.
      const float dx = (static_cast<float>(x) - 400.0F) / 400.0F;
      const float dy = (static_cast<float>(y) - 211.0F) / 211.0F;
      const float vignette = 1.0F - 0.12F * (dx * dx + dy * dy);
      const float grain = (lattice(x, y, 999) - 0.5F) * 0.03F;
      c = c * vignette;
      c = {std::pow(clamp01(c.r), 1.05F) + grain, std::pow(clamp01(c.g), 1.05F) + grain,
           std::pow(clamp01(c.b), 1.08F) + grain};
      const std::size_t i =
          (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
      rgb[i] = toByte(c.r);
      rgb[i + 1] = toByte(c.g);
      rgb[i + 2] = toByte(c.b);
    }
  }
  return rgb;
}

std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& rgb, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);  // baseline tables
  // JFIF 1.01, 4:2:0, no restart interval, sequential (baseline) coding.
  cinfo.write_JFIF_header = TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 1;
  cinfo.comp_info[0].h_samp_factor = 2;
  cinfo.comp_info[0].v_samp_factor = 2;
  cinfo.comp_info[1].h_samp_factor = 1;
  cinfo.comp_info[1].v_samp_factor = 1;
  cinfo.comp_info[2].h_samp_factor = 1;
  cinfo.comp_info[2].v_samp_factor = 1;
  cinfo.restart_interval = 0;
  cinfo.optimize_coding = TRUE;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(&rgb[static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-photo OUTPUT.jpg\n");
    return 2;
  }
  const std::vector<std::uint8_t> rgb = paint();
  // The quality whose file comes closest to the size the photograph had.
  std::vector<std::uint8_t> best;
  for (int quality = 50; quality <= 95; ++quality) {
    std::vector<std::uint8_t> jpeg = encode(rgb, quality);
    const auto distance = [](const std::vector<std::uint8_t>& j) {
      return std::labs(static_cast<long>(j.size()) - kTargetBytes);
    };
    if (best.empty() || distance(jpeg) < distance(best)) {
      best = std::move(jpeg);
    }
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(best.data(), 1, best.size(), out) != best.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[1], best.size());
  return 0;
}
