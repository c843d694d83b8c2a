// The screensaver in windows of another program's, on the suite's X server:
// it draws into a TrueColor window 24 or 32 bits deep, refuses a pixmap in
// one line, and a window larger than any screen gets the picture within a
// bounded layer.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "saver/screensaver.hpp"

namespace handdraw {
namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// A connection of the test's own: the other program that owns the window.
class OtherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
      GTEST_SKIP() << "needs an X server";
    }
    connection_ = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection_), 0);
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  }
  void TearDown() override {
    if (connection_ != nullptr) {
      xcb_disconnect(connection_);
    }
  }

  // A TrueColor visual of the given depth, if the server has one.
  std::optional<xcb_visualid_t> visualOfDepth(std::uint8_t depth) const {
    for (auto d = xcb_screen_allowed_depths_iterator(screen_); d.rem > 0; xcb_depth_next(&d)) {
      if (d.data->depth != depth) {
        continue;
      }
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
        if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
          return v.data->visual_id;
        }
      }
    }
    return std::nullopt;
  }

  // A mapped window of that depth, filled with `background`, at (x, y) on
  // the screen.
  xcb_window_t window(std::uint8_t depth, xcb_visualid_t visual, std::uint16_t width,
                      std::uint16_t height, std::uint32_t background, std::int16_t x = 0,
                      std::int16_t y = 0) {
    const xcb_colormap_t colours = xcb_generate_id(connection_);
    xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colours, screen_->root, visual);
    const xcb_window_t id = xcb_generate_id(connection_);
    const std::uint32_t values[] = {background, 0, 1, colours};
    xcb_create_window(
        connection_, depth, id, screen_->root, x, y, width, height, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
        values);
    xcb_map_window(connection_, id);
    xcb_aux_sync();
    return id;
  }

  void xcb_aux_sync() const {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  // A pixel of a window as 0xRRGGBB.
  std::uint32_t pixel(xcb_window_t id, int x, int y) const {
    const ReplyPtr<xcb_get_image_reply_t> image(
        xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, id, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0U),
            nullptr),
        &std::free);
    EXPECT_TRUE(image) << "no pixel at " << x << ", " << y;
    if (!image) {
      return 0xDEADBEEF;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_image_data(image.get()), 4);
    return value & 0xFFFFFFU;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

// What the process holds in memory now, in bytes.
std::int64_t residentBytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* in = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(in, "%ld %ld", &pages, &resident) != 2) {
      resident = 0;
    }
    std::fclose(in);
  }
  return std::int64_t{resident} * sysconf(_SC_PAGESIZE);
}

TEST_F(OtherProgram, DrawsIntoATrueColorWindowOf24Or32Bits) {
  constexpr std::uint32_t kMagenta = 0xFF00FF;
  for (const std::uint8_t depth : {std::uint8_t{24}, std::uint8_t{32}}) {
    SCOPED_TRACE(depth);
    const auto visual = visualOfDepth(depth);
    if (!visual) {
      std::printf("skipped: no TrueColor visual %d bits deep\n", depth);
      continue;
    }
    // 1000 x 550: fitted at ratio 1, with 100 pixels of black each side.
    const xcb_window_t id = window(depth, *visual, 1000, 550, 0xFF000000U | kMagenta);
    ASSERT_EQ(pixel(id, 500, 300), kMagenta);
    {
      Screensaver saver(id, Language::English);
      ASSERT_EQ(saver.start(), "");
      QTest::qWait(100);
      // The photograph's middle and the black beside it.
      const std::uint32_t photo = pixel(id, 500, 200);
      EXPECT_NE(photo, kMagenta);
      EXPECT_NE(photo, 0U);
      EXPECT_EQ(pixel(id, 50, 300), 0U);
      EXPECT_EQ(pixel(id, 950, 300), 0U);
    }
    xcb_destroy_window(connection_, id);
  }
}

TEST_F(OtherProgram, ThePhotographAloneFillsAWindowOfItsShape) {
  // The photograph's 800 x 422 at 1.5: alone it fills the window to the
  // corners; the whole window's picture (800 x 550) is fitted by its
  // height, with black beside it.
  const auto visual = visualOfDepth(24);
  ASSERT_TRUE(visual);
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone);
    const xcb_window_t id = window(24, *visual, 1200, 633, 0xFF00FF00U);
    {
      Screensaver saver(id, Language::English, {.pictureOnly = alone});
      ASSERT_EQ(saver.start(), "");
      QTest::qWait(100);
      for (const auto& [x, y] : {std::pair{3, 3}, std::pair{1196, 629}, std::pair{3, 420}}) {
        const std::uint32_t p = pixel(id, x, y);
        EXPECT_NE(p, 0x00FF00U) << x << "," << y;
        EXPECT_EQ(p == 0U, !alone) << x << "," << y;
      }
    }
    xcb_destroy_window(connection_, id);
  }
}

TEST_F(OtherProgram, APixmapIsRefusedInOneLine) {
  const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
  xcb_create_pixmap(connection_, screen_->root_depth, pixmap, screen_->root, 64, 64);
  xcb_aux_sync();
  Screensaver saver(pixmap, Language::English);
  const std::string said = saver.start();
  EXPECT_NE(said.find("is not a window but a pixmap"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), std::string::npos);
  xcb_free_pixmap(connection_, pixmap);
}

TEST_F(OtherProgram, AWindowLargerThanAnyScreenGetsABoundedPicture) {
  const auto visual = visualOfDepth(24);
  ASSERT_TRUE(visual);
  // Its middle at the screen's, where it can be read back.
  constexpr int kMiddle = 32767 / 2;
  const xcb_window_t id =
      window(24, *visual, 32767, 32767, 0xFF00FF, static_cast<std::int16_t>(100 - kMiddle),
             static_cast<std::int16_t>(100 - kMiddle));
  const std::int64_t before = residentBytes();
  {
    Screensaver saver(id, Language::English);
    ASSERT_EQ(saver.start(), "");
    QTest::qWait(100);
    // Drawn: the photograph lies in the middle.
    const std::uint32_t middle = pixel(id, kMiddle, kMiddle);
    EXPECT_NE(middle, 0xFF00FFU);
    EXPECT_NE(middle, 0U);
    // The layer, the picture and the photograph at the largest ratio, with
    // room to spare; a whole window's picture would be 4 GB.
    EXPECT_LT(residentBytes() - before, std::int64_t{300} << 20);
  }
  xcb_destroy_window(connection_, id);
}

}  // namespace
}  // namespace handdraw
