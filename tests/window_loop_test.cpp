// The loop in the window: a kiosk that ends at the first click, comes back
// and keeps the screen awake only while it shows.

#include "tests/window_fixtures.hpp"

namespace handdraw {
namespace {

// The desktop's screensaver service, as the test's own on the session bus:
// it holds the inhibitions asked of it until they are handed back.
class FakeScreensaverService final : public QDBusVirtualObject {
 public:
  [[nodiscard]] QString introspect(const QString& /*path*/) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QStringLiteral("org.freedesktop.ScreenSaver")) {
      return false;
    }
    if (message.member() == QStringLiteral("Inhibit") && message.arguments().size() == 2) {
      held.insert(++last);
      connection.send(message.createReply(QVariant::fromValue(last)));
      return true;
    }
    if (message.member() == QStringLiteral("UnInhibit") && message.arguments().size() == 1) {
      held.erase(message.arguments().front().toUInt());
      connection.send(message.createReply());
      return true;
    }
    return false;
  }
  std::set<std::uint32_t> held;
  std::uint32_t last = 0;
};

// A kiosk keeps the screen awake: the loop on, in full screen, and only
// then; it lets go when either ends, and when the program does.
TEST_F(WindowExtras, AKioskKeepsTheScreenAwakeAndLetsGoWhenItEnds) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
  if (!bus.isConnected() || !bus.registerService(name)) {
    GTEST_SKIP() << "needs a session bus where it can be the screensaver";
  }
  FakeScreensaverService service;
  ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service));
  const auto held = [&] { return service.held.size(); };
  const auto settle = [] { QTest::qWait(300); };
  key(Qt::Key_L);  // the loop in a window: no kiosk
  settle();
  EXPECT_EQ(held(), 0U);
  key(Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return held() == 1; }, 2000));
  key(Qt::Key_L);  // the loop ends
  EXPECT_TRUE(QTest::qWaitFor([&] { return held() == 0; }, 2000));
  key(Qt::Key_L);
  EXPECT_TRUE(QTest::qWaitFor([&] { return held() == 1; }, 2000));
  key(Qt::Key_F11);  // full screen ends
  EXPECT_TRUE(QTest::qWaitFor([&] { return held() == 0; }, 2000));
  {
    Form1 kiosk({.language = Language::English});
    kiosk.showFullScreen();
    kiosk.startLoop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return held() == 1; }, 2000));
  }
  EXPECT_EQ(held(), 0U) << "the program ended";
  EXPECT_EQ(service.last, 3U) << "asked once each time";
  bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
  bus.unregisterService(name);
}

TEST(WindowLoop, TheFirstClickEndsTheLoopAndIsNotAButtonsClickAndTheLoopComesBack) {
  Form1 window;
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.startLoop();
  // Waiting: no frames until the idle time is up.
  QTest::qWait(100);
  EXPECT_TRUE(window.session().history().empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().history().empty(); }, 8000));
  ASSERT_EQ(window.session().history(), (std::vector<Command>{Command::Clear, Command::Radiating}));
  QTest::qWait(200);
  click(window, "CmdSmyg");
  EXPECT_EQ(window.session().history().size(), 2U);  // used up by the loop
  EXPECT_TRUE(window.session().paused());
  const std::int64_t drawn = window.session().transport().end();
  QTest::qWait(200);
  EXPECT_EQ(window.session().transport().end(), drawn);  // left as it is
  // A kiosk comes back: five idle seconds after the click, the next run.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.session().history().size() == 4; }, 8000));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
  EXPECT_EQ(window.session().history().back(), Command::Scanning);
  EXPECT_FALSE(window.session().paused());
}

}  // namespace
}  // namespace handdraw
