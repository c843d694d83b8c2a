// make-icon OUTPUT_DIR: draws the program's icon, a white window sheet in
// perspective with a cyan title bar and a grey shadow, and writes
//   handdraw.ico       32x32 in 2 colours, 32x32 and 16x16 in 16 colours
//   handdraw-N.png     for the desktop icon theme (N = 16 ... 256)
//   handdraw.svg       the same drawing as vectors
// The pixel images and the vectors come from one description of the shape.

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "surface/colour.hpp"

namespace {

// The shape on a 32-unit square.
const QPolygonF& sheet() {
  static const QPolygonF shape({{3.0, 3.0}, {27.0, 7.0}, {27.0, 25.0}, {3.0, 29.0}});
  return shape;
}
constexpr double kTitleDepth = 4.5;  // the title bar's height along the side edges
constexpr QPointF kShadowOffset{2.0, 2.0};

// The standard 16-colour palette: the program's own QBColor.
QRgb paletteColour(std::size_t index) {
  const handdraw::Colour c = handdraw::QBColor(static_cast<std::int16_t>(index));
  return qRgb(handdraw::redOf(c), handdraw::greenOf(c), handdraw::blueOf(c));
}
constexpr int kBlack = 0;
constexpr int kGrey = 8;
constexpr int kCyan = 11;
constexpr int kWhite = 15;
constexpr int kTransparent = -1;

QPointF along(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

QPolygonF titleBar() {
  const QPolygonF& s = sheet();
  // Both side edges are vertical, so each fraction turns the same 4.5-unit depth into a point
  // along its edge: the left edge is 26 long, so the bar's lower left is (3, 7.5), and the right
  // edge is 18 long, so its lower right is (27, 11.5).
  const double left = kTitleDepth / QLineF(s[0], s[3]).length();
  const double right = kTitleDepth / QLineF(s[1], s[2]).length();
  return QPolygonF({s[0], s[1], along(s[1], s[2], right), along(s[0], s[3], left)});
}

// Draws the icon at any size with antialiased vectors.
void paintIcon(QPainter& p, double size) {
  p.save();
  // Scaling first keeps all geometry in 32-unit coordinates, so the 1.0 pen width also grows with
  // the size; save and restore leave the caller's painter as it was.
  p.scale(size / 32.0, size / 32.0);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The shadow is drawn before the sheet so that the sheet covers the part they share; drawing it
  // later would grey out the sheet's lower right.
  p.setBrush(QColor(paletteColour(kGrey)));
  p.drawPolygon(sheet().translated(kShadowOffset));
  p.setPen(QPen(QColor(paletteColour(kBlack)), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(paletteColour(kWhite)));
  p.drawPolygon(sheet());
  p.setBrush(QColor(paletteColour(kCyan)));
  p.drawPolygon(titleBar());
  p.restore();
}

// Pixel art: each pixel takes the palette index of the shape under its
// centre; the outline is every sheet pixel with a neighbour outside it.
std::vector<int> pixelArt(int size, bool outlineOnly) {
  // Each polygon is mapped to pixel coordinates once, so every pixel test below is a plain
  // point-in-polygon check.
  const double scale = size / 32.0;
  const QTransform t = QTransform::fromScale(scale, scale);
  const QPolygonF body = t.map(sheet());
  const QPolygonF shadow = t.map(sheet().translated(kShadowOffset));
  const QPolygonF bar = t.map(titleBar());
  const auto inside = [](const QPolygonF& poly, int x, int y) {
    // The test samples the pixel's centre, so a pixel counts as inside only if its middle is; a
    // neighbour index of -1 or size simply lies outside every polygon.
    return poly.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill);
  };
  std::vector<int> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                      kTransparent);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int& v = px[static_cast<std::size_t>(y * size + x)];
      if (inside(body, x, y)) {
        // A body pixel whose left, right, upper or lower neighbour centre falls outside the body
        // is drawn as outline, so the border is one pixel thick along the edges.
        const bool edge = !inside(body, x - 1, y) || !inside(body, x + 1, y) ||
                          !inside(body, x, y - 1) || !inside(body, x, y + 1);
        // This marks the bar's bottom row, where the pixel below has left the bar; it is drawn
        // black only from 32 pixels up, since at 16 the bar is just 2.25 pixels deep.
        const bool barEdge = inside(bar, x, y) && !inside(bar, x, y + 1);
        if (edge || (barEdge && size >= 32)) {
          v = kBlack;
        } else if (inside(bar, x, y)) {
          // The outline-only image shows the bar in white and skips the shadow, so it needs only
          // black and white.
          v = outlineOnly ? kWhite : kCyan;
        } else {
          v = kWhite;
        }
      } else if (!outlineOnly && inside(shadow, x, y)) {
        v = kGrey;
      }
    }
  }
  return px;
}

// Values go out least significant byte first, as the icon and bitmap headers store them.
void put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFFU);
  out += static_cast<char>((v >> 8U) & 0xFFU);
}
void put32(std::string& out, unsigned v) {
  put16(out, v & 0xFFFFU);
  put16(out, v >> 16U);
}

// One icon image: header, palette, colour bits and transparency mask, rows
// bottom-up, each row padded to four bytes.
std::string dib(const std::vector<int>& px, int size, int bits) {
  const int colours = 1 << bits;
  // Rows are rounded up to whole 32-bit words: 16 pixels at 4 bits need 64 bits, so 8 bytes, and
  // the 1-bit mask of 16 pixels still takes 4 bytes.
  const int xorStride = ((size * bits + 31) / 32) * 4;
  const int andStride = ((size + 31) / 32) * 4;
  std::string out;
  // A 40-byte header comes first; the height is doubled because the colour rows and the mask rows
  // follow one another, then come planes, bit count, no compression, the pixel data size, and four
  // zero fields.
  put32(out, 40);
  put32(out, static_cast<unsigned>(size));
  put32(out, static_cast<unsigned>(size * 2));  // colour bits and mask together
  put16(out, 1);
  put16(out, static_cast<unsigned>(bits));
  put32(out, 0);
  put32(out, static_cast<unsigned>((xorStride + andStride) * size));
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  for (int i = 0; i < colours; ++i) {
    // The 2-colour image has black and white.
    const QRgb c = bits == 1 ? (i == 0 ? paletteColour(kBlack) : paletteColour(kWhite))
                             : paletteColour(static_cast<std::size_t>(i));
    // Each palette entry is stored as blue, green, red, then a zero byte.
    out += static_cast<char>(qBlue(c));
    out += static_cast<char>(qGreen(c));
    out += static_cast<char>(qRed(c));
    out += '\0';
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(xorStride), '\0');
    for (int x = 0; x < size; ++x) {
      int v = px[static_cast<std::size_t>(y * size + x)];
      // Transparent pixels are written as index 0, since the mask alone hides them; in the
      // 2-colour image black is index 0 and every other colour becomes 1.
      v = v == kTransparent ? 0 : (bits == 1 ? (v == kBlack ? 0 : 1) : v);
      const int bit = x * bits;
      // Pixels fill each byte from its high bits: at 4 bits, x = 0 shifts by 4 into the high
      // nibble and x = 1 by 0 into the low one.
      row[static_cast<std::size_t>(bit / 8)] =
          static_cast<char>(row[static_cast<std::size_t>(bit / 8)] | (v << (8 - bits - bit % 8)));
    }
    out += row;
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(andStride), '\0');
    for (int x = 0; x < size; ++x) {
      if (px[static_cast<std::size_t>(y * size + x)] == kTransparent) {
        // A set mask bit makes the pixel transparent, again from the byte's highest bit.
        row[static_cast<std::size_t>(x / 8)] =
            static_cast<char>(row[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
      }
    }
    out += row;
  }
  return out;
}

std::string ico() {
  struct Entry {
    int size;
    int bits;
    bool outlineOnly;
  };
  // The directory below walks the entries in this order and pairs entry i with images[i], so both
  // must stay aligned.
  const std::array<Entry, 3> entries = {{{32, 1, true}, {32, 4, false}, {16, 4, false}}};
  std::vector<std::string> images;
  for (const Entry& e : entries) {
    images.push_back(dib(pixelArt(e.size, e.outlineOnly), e.size, e.bits));
  }
  std::string out;
  put16(out, 0);
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<unsigned>(entries.size()));
  // The first image starts after the 6-byte header and one 16-byte directory entry per image: 6 +
  // 3 × 16 = 54.
  auto offset = static_cast<unsigned>(6 + 16 * entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Width, height and colour count each fit in one byte (32, 16, and 2 or 16 colours), followed
    // by a zero reserved byte.
    out += static_cast<char>(entries[i].size);
    out += static_cast<char>(entries[i].size);
    out += static_cast<char>(1 << entries[i].bits);
    out += '\0';
    put16(out, 1);
    put16(out, static_cast<unsigned>(entries[i].bits));
    put32(out, static_cast<unsigned>(images[i].size()));
    put32(out, offset);
    offset += static_cast<unsigned>(images[i].size());
  }
  for (const std::string& image : images) {
    out += image;
  }
  return out;
}

std::string svg() {
  const auto points = [](const QPolygonF& poly) {
    std::string s;
    for (const QPointF& p : poly) {
      std::array<char, 48> buf{};
      std::snprintf(buf.data(), buf.size(), "%s%.2f,%.2f", s.empty() ? "" : " ", p.x(), p.y());
      s += buf.data();
    }
    return s;
  };
  // The three polygons come from the same shape functions as the pixel images, but their colours
  // are fixed strings rather than taken from paletteColour.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
         "viewBox=\"0 0 32 32\">\n"
         "  <polygon points=\"" +
         points(sheet().translated(kShadowOffset)) +
         "\" fill=\"#808080\"/>\n"
         "  <polygon points=\"" +
         points(sheet()) +
         "\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1\" stroke-linejoin=\"round\"/>\n"
         "  <polygon points=\"" +
         points(titleBar()) +
         "\" fill=\"#00ffff\" stroke=\"#000000\" stroke-width=\"1\" stroke-linejoin=\"round\"/>\n"
         "</svg>\n";
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state reports failure both when the file could not be opened and when the write
  // failed.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-icon OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // If the icon file fails, the SVG is not attempted, but the PNG loop below still runs.
  bool ok = writeFile(dir + "/handdraw.ico", ico()) && writeFile(dir + "/handdraw.svg", svg());
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The 16 and 32 images copy pixelArt's palette indices pixel by pixel; every other size is
    // painted with antialiased vectors.
    if (size == 16 || size == 32) {
      // The small sizes are the pixel art itself, crisp.
      const std::vector<int> px = pixelArt(size, false);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const int v = px[static_cast<std::size_t>(y * size + x)];
          if (v != kTransparent) {
            image.setPixel(x, y, paletteColour(static_cast<std::size_t>(v)));
          }
        }
      }
    } else {
      QPainter painter(&image);
      paintIcon(painter, size);
    }
    // Saving comes before the && so every size is tried even after an earlier failure.
    ok = image.save(QString::fromStdString(dir + "/handdraw-" + std::to_string(size) + ".png"),
                    "PNG") &&
         ok;
  }
  // A failed write gives exit code 1, while a wrong argument count gives 2.
  if (!ok) {
    std::fprintf(stderr, "make-icon: could not write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
