// The window on a Wayland compositor (run by e2e_wayland.sh under a headless
// weston). The compositor keeps the window's buffer, so nothing it sends
// (configure events for focus, activation and size, each followed by the
// toolkit's whole-window expose) may erase a drawing; and a close request
// waits for the figure under way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/form1.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"
#include "tests/qt_test_support.hpp"

namespace handdraw {
namespace {

class ExposeCounter : public QObject {
 public:
  int exposes = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    exposes += event->type() == QEvent::Expose ? 1 : 0;
    return false;
  }
};

TEST(Wayland, RunsOnTheWaylandPlatform) {
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

TEST(Wayland, ConfiguresAndFocusChangesKeepEveryDrawing) {
  Form1 window({.opsPerSecond = 600'000});  // about two seconds for the scanning sunlight
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ExposeCounter counter;
  window.windowHandle()->installEventFilter(&counter);

  window.findChild<QPushButton*>("CmdSmyg")->click();
  QTest::qWait(300);
  // Another window takes the focus, the window is resized and resized back,
  // and it takes the focus again, all while the figure is drawn.
  QWidget other;
  other.resize(200, 150);
  other.show();
  other.activateWindow();
  QTest::qWait(200);
  window.resize(900, 600);
  QTest::qWait(200);
  window.resize(820, 560);
  window.activateWindow();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window.session().state() != Session::State::Busy; }, 20000));
  other.close();
  window.activateWindow();
  QTest::qWait(300);

  EXPECT_GT(counter.exposes, 0) << "the compositor sent no expose: nothing was tried";
  // Every pixel of the whole figure is still there.
  RasterSurface reference(window.session().layer().width(), window.session().layer().height(),
                          window.session().layer().ratio());
  ScanningSunlight().run(reference);
  EXPECT_EQ(window.session().layer().drawnPixelCount(), reference.drawnPixelCount());
  const std::size_t pixels =
      static_cast<std::size_t>(reference.width()) * static_cast<std::size_t>(reference.height());
  EXPECT_TRUE(
      std::equal(reference.bits(), reference.bits() + pixels, window.session().layer().bits()));
}

TEST(Wayland, ACloseRequestWaitsForTheFigure) {
  Form1 window({.opsPerSecond = 1'000'000});
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::optional<testing::Later> meanwhile;
  testing::Later start(0, [&] {
    window.findChild<QPushButton*>("CmdSmyg")->click();
    meanwhile.emplace(100, [&] {
      window.findChild<QPushButton*>("CmdMysght")->click();
      EXPECT_FALSE(window.close());
    });
  });
  EXPECT_EQ(testing::runUntilExit(20000), 0);
  EXPECT_EQ(window.session().history(), (std::vector<Command>{Command::Scanning, Command::Exit}));
  EXPECT_EQ(window.session().layer().colourAt(490, 66), QBColor(15));  // the figure was finished
}

}  // namespace
}  // namespace handdraw
