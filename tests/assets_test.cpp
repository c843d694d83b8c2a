// The committed assets have the formats the program and the desktop expect.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads every byte of the file. A missing file gives an empty vector, which the size assertions
// below then catch.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a big-endian 16-bit value; `at()` throws rather than reading past the end.
unsigned be16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (unsigned{b.at(at)} << 8U) | b.at(at + 1);
}
unsigned le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return unsigned{b.at(at)} | (unsigned{b.at(at + 1)} << 8U);
}
// Reads a little-endian 32-bit value made of two little-endian 16-bit halves.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16U);
}

TEST(Photograph, IsABaselineJfifJpegOf800By422In420) {
  const auto jpeg = readFile(HANDDRAW_ASSETS "/photo.jpg");
  ASSERT_GT(jpeg.size(), 4U);
  EXPECT_GE(jpeg.size(), 48U * 1024);
  EXPECT_LE(jpeg.size(), 80U * 1024);
  ASSERT_EQ(be16(jpeg, 0), 0xFFD8U);  // start of image
  bool sawJfif = false;
  bool sawFrame = false;
  bool sawRestart = false;
  // Walks the marker segments that follow the start-of-image marker. Each segment is FF, a marker
  // byte, then a big-endian length that counts itself but not the two marker bytes, hence `at += 2
  // + length`.
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    ASSERT_EQ(jpeg[at], 0xFF) << "marker expected at " << at;
    const std::uint8_t marker = jpeg[at + 1];
    const unsigned length = be16(jpeg, at + 2);
    const std::size_t body = at + 4;
    if (marker == 0xE0) {  // APP0
      EXPECT_EQ(std::string(jpeg.begin() + static_cast<long>(body),
                            jpeg.begin() + static_cast<long>(body) + 5),
                std::string("JFIF\0", 5));
      EXPECT_EQ(jpeg[body + 5], 1);  // version 1.01
      EXPECT_EQ(jpeg[body + 6], 1);
      sawJfif = true;
    } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC) {
      ADD_FAILURE() << "not a baseline frame: SOF marker 0x" << std::hex << int{marker};
    } else if (marker == 0xC0) {  // baseline frame
      EXPECT_EQ(jpeg[body], 8);   // bits per sample
      EXPECT_EQ(be16(jpeg, body + 1), 422U);
      EXPECT_EQ(be16(jpeg, body + 3), 800U);
      // Each component spec is three bytes (id, sampling, table), so the sampling bytes sit at
      // body+7, +10 and +13.
      ASSERT_EQ(jpeg[body + 5], 3);      // components
      EXPECT_EQ(jpeg[body + 7], 0x22);   // luminance 2 x 2
      EXPECT_EQ(jpeg[body + 10], 0x11);  // chrominance 1 x 1
      EXPECT_EQ(jpeg[body + 13], 0x11);
      sawFrame = true;
    } else if (marker == 0xDD) {
      // A zero restart interval turns restart markers off, so only a nonzero one counts.
      sawRestart = be16(jpeg, body) != 0;
    } else if (marker == 0xDA) {
      // The scan data after SOS has no segment lengths, so the walk stops here.
      break;  // entropy-coded data follows
    }
    at += 2 + length;
  }
  EXPECT_TRUE(sawJfif);
  EXPECT_TRUE(sawFrame);
  EXPECT_FALSE(sawRestart);
  EXPECT_EQ(be16(jpeg, jpeg.size() - 2), 0xFFD9U);  // end of image
}

TEST(Icon, HasThreeImagesOfTheRightSizesAndDepths) {
  const auto ico = readFile(HANDDRAW_ASSETS "/handdraw.ico");
  ASSERT_GE(ico.size(), 6U);
  EXPECT_EQ(le16(ico, 0), 0U);
  EXPECT_EQ(le16(ico, 2), 1U);  // an icon
  ASSERT_EQ(le16(ico, 4), 3U);
  struct Expect {
    unsigned size, colours, bits;
  };
  const Expect expected[] = {{32, 2, 1}, {32, 16, 4}, {16, 16, 4}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Directory entries are 16 bytes each and follow the 6-byte header.
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], expected[i].size);
    EXPECT_EQ(ico[entry + 1], expected[i].size);
    EXPECT_EQ(ico[entry + 2], expected[i].colours);
    EXPECT_EQ(le16(ico, entry + 6), expected[i].bits);
    const std::uint32_t bytes = le32(ico, entry + 8);
    const std::uint32_t offset = le32(ico, entry + 12);
    // Later reads of this image lie inside the bounds checked here.
    ASSERT_LE(offset + bytes, ico.size());
    // The image's own header agrees: width, doubled height, depth.
    EXPECT_EQ(le32(ico, offset), 40U);
    EXPECT_EQ(le32(ico, offset + 4), expected[i].size);
    // The height is doubled because the header covers both the colour image and the AND mask.
    EXPECT_EQ(le32(ico, offset + 8), expected[i].size * 2);
    EXPECT_EQ(le16(ico, offset + 14), expected[i].bits);
    // Rows are padded to multiples of 4 bytes. For the 32-pixel, 4-bit image the stride is 16 and
    // the mask is 4, so bytes = 40 + 64 + 20 × 32 = 744.
    const unsigned stride = ((expected[i].size * expected[i].bits + 31) / 32) * 4;
    const unsigned mask = ((expected[i].size + 31) / 32) * 4;
    EXPECT_EQ(bytes, 40 + 4 * expected[i].colours + (stride + mask) * expected[i].size);
  }
  // The 16-colour images carry the standard palette: light cyan is there.
  const std::uint32_t second = le32(ico, 6 + 16 + 12);
  bool hasCyan = false;
  for (unsigned c = 0; c < 16; ++c) {
    // The palette follows the 40-byte header, 4 bytes per colour.
    hasCyan = hasCyan || le32(ico, second + 40 + 4 * c) == 0x00FFFF00U;  // B, G, R, 0
  }
  EXPECT_TRUE(hasCyan);
}

}  // namespace
