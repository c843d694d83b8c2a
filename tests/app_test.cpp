// The window, driven the way a user drives it: real key presses and clicks
// through QTest, on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_identity.hpp"
#include "figures/figures.hpp"
#include "form1.hpp"
#include "qt_test_support.hpp"
#include "surface/raster_surface.hpp"
#include "surface/colour.hpp"
#include "window_description.hpp"

namespace handdraw {
namespace {

using Request = Form1::Request;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QColor qc(Colour c) { return {redOf(c), greenOf(c), blueOf(c)}; }

// A shown window at the size that shows everything.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }

  // Clicks a button with the mouse, as a user does.
  void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

  void waitIdle(int timeoutMs = 20000) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.busy(); }, timeoutMs));
  }

  static int runUntilExit() { return testing::runUntilExit(20000); }

  Form1 window;
};

TEST(WindowDescription, ControlsAreAsDescribed) {
  Form1 window;
  struct Expect {
    const char* name;
    const char* caption;
    QRect geometry;
    QColor text;
    int fontPixels;
    bool label;
  };
  const Expect expected[] = {
      {"Label1", "模拟手工画图", {72, 448, 225, 33}, {255, 255, 0}, 35, true},
      {"Label2", "Torvane", {72, 504, 121, 25}, {0, 255, 0}, 21, true},
      {"Label3", "2006.11.", {208, 504, 97, 25}, {0, 192, 192}, 21, true},
      {"CmdMysght", "模拟手工画图", {344, 496, 105, 25}, {}, 0, false},
      {"CmdWsyg", "外射阳光", {464, 496, 65, 25}, {}, 0, false},
      {"CmdSmyg", "扫描阳光", {544, 496, 65, 25}, {}, 0, false},
      {"CmdCls", "清除", {624, 496, 65, 25}, {}, 0, false},
      {"CmdExit", "退出", {704, 496, 65, 25}, {}, 0, false},
  };
  const QFont defaultButtonFont = QPushButton().font();
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    QWidget* w = window.findChild<QWidget*>(e.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), e.geometry);
    if (e.label) {
      auto* label = qobject_cast<QLabel*>(w);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), QString::fromUtf8(e.caption));
      const QFontInfo info(label->font());
      // The asked-for face, or one of the regular-script faces standing in.
      EXPECT_TRUE(info.family() == qs(ui::kLabelFace) ||
                  info.family() == qs(ui::kLabelFaceSubstitutes[0]) ||
                  info.family() == qs(ui::kLabelFaceSubstitutes[1]))
          << info.family().toStdString();
      EXPECT_EQ(info.pixelSize(), e.fontPixels);
      EXPECT_EQ(label->font().weight(), QFont::Bold);
      EXPECT_FALSE(label->font().italic());
      EXPECT_EQ(label->palette().color(QPalette::WindowText), e.text);
      EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 128, 0));
      EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
      EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    } else {
      auto* b = qobject_cast<QPushButton*>(w);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->text(), QString::fromUtf8(e.caption));
      EXPECT_FALSE(b->text().contains(QLatin1Char('&')));
      EXPECT_FALSE(b->isDefault());
      EXPECT_FALSE(b->autoDefault());
      EXPECT_EQ(b->font(), defaultButtonFont);
    }
  }
}

TEST(WindowDescription, WindowSettings) {
  Form1 window;
  EXPECT_EQ(window.objectName(), QStringLiteral("Form1"));
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("模拟手工画图 Torvane 2006.11."));
  EXPECT_EQ(window.size(), QSize(312, 213));
  EXPECT_EQ(window.minimumSize(), QSize(0, 0));
  // The built-in icon decodes into its images.
  const QList<QSize> iconSizes = window.windowIcon().availableSizes();
  EXPECT_TRUE(iconSizes.contains(QSize(32, 32)));
  EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
}

TEST(WindowDescription, ApplicationReportsItsVersionAndDesktopId) {
  registerApplicationIdentity();
  EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.torvane.HandDraw"));
}

TEST_F(WindowTest, PhotographAtItsNaturalSizeOnDarkGreen) {
  const QImage photo = QImage(QStringLiteral(":/handdraw/photo.jpg")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(photo.size(), QSize(800, 422));
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (const QPoint p : {QPoint(0, 0), QPoint(400, 200), QPoint(799, 421), QPoint(533, 66)}) {
    EXPECT_EQ(shown.pixel(p), photo.pixel(p)) << p.x() << "," << p.y();
  }
  for (const QPoint p : {QPoint(805, 100), QPoint(100, 430), QPoint(815, 555)}) {
    EXPECT_EQ(QColor(shown.pixel(p)), QColor(0, 128, 0)) << p.x() << "," << p.y();
  }
}

TEST_F(WindowTest, FocusStartsOnTheSketchButtonAndTabFollowsTheTabIndices) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), button("CmdMysght"));
  const std::vector<std::string> forward = {"CmdCls", "CmdExit", "CmdSmyg", "CmdWsyg",
                                            "CmdMysght"};
  for (const std::string& next : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), next);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "CmdWsyg");
}

TEST_F(WindowTest, SpaceOnTheFocusedButtonStartsTheSketchAtOnce) {
  window.setOpsPerSecond(0);
  window.resize(312, 213);  // as it opens: the button is out of view
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  waitIdle();
  EXPECT_EQ(window.history(), std::vector<Request>{Request::Sketch});
  EXPECT_EQ(window.surface().colourAt(2, 100), QBColor(14));  // the frame's left edge
}

TEST_F(WindowTest, EachFigureLeavesItsLastPassColoursAndClearRestoresTheOpeningImage) {
  window.setOpsPerSecond(0);
  const QImage opening = window.grab().toImage();
  struct Case {
    const char* button;
    std::vector<std::pair<QPoint, Colour>> pixels;
  };
  const Case cases[] = {
      {"CmdMysght",
       {{{2, 300}, QBColor(14)},     // frame: light yellow
        {{166, 238}, QBColor(10)},   // wave: light green
        {{373, 263}, QBColor(13)},   // large arch top: light magenta
        {{306, 274}, QBColor(10)}}}, // a small arch top
      {"CmdWsyg",
       {{{533, 66}, QBColor(12)},   // sun core: red
        {{533, 49}, QBColor(14)},   // ring top: light yellow
        {{586, 66}, QBColor(15)}}}, // right ray: bright white
      {"CmdSmyg",
       {{{533, 66}, QBColor(12)},
        {{533, 49}, QBColor(14)},
        {{490, 66}, QBColor(15)}}},  // left-pointing ray
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    click(c.button);
    waitIdle();
    const QImage shown = window.grab().toImage();
    for (const auto& [p, colour] : c.pixels) {
      EXPECT_EQ(QColor(shown.pixel(p)), qc(colour)) << p.x() << "," << p.y();
    }
    click("CmdCls");
    waitIdle();
    EXPECT_EQ(window.grab().toImage(), opening);
  }
  click("CmdCls");  // nothing drawn: nothing changes
  waitIdle();
  EXPECT_EQ(window.grab().toImage(), opening);
}

TEST_F(WindowTest, ADrawingOutsideTheSmallWindowIsLostWhenItIsEnlarged) {
  window.setOpsPerSecond(0);
  window.resize(312, 213);
  QTest::qWait(20);
  click("CmdWsyg");  // clicked programmatically: the button is out of view
  waitIdle();
  window.resize(820, 560);
  QTest::qWait(20);
  EXPECT_EQ(window.surface().drawnPixelCount(), 0);
}

TEST_F(WindowTest, CommandsDuringAFigureWaitAndRunInOrderThenCloseEndsTheProgram) {
  window.setOpsPerSecond(1'000'000);  // a few tenths of a second per figure
  std::optional<testing::Later> meanwhile;
  testing::Later start(0, [&] {
    click("CmdWsyg");
    meanwhile.emplace(50, [&] {
      EXPECT_TRUE(window.busy());
      click("CmdCls");
      click("CmdMysght");
      EXPECT_FALSE(window.close());  // refused for now, carried out later
      click("CmdSmyg");              // after the close: never runs
    });
  });
  EXPECT_EQ(runUntilExit(), 0);
  EXPECT_EQ(window.history(), (std::vector<Request>{Request::Radiating, Request::Clear,
                                                     Request::Sketch, Request::Close}));
  // The sketch finished before the close: its frame is there, the cleared
  // sun is not.
  EXPECT_EQ(window.surface().colourAt(2, 100), QBColor(14));
  EXPECT_FALSE(window.surface().colourAt(533, 66));
}

TEST_F(WindowTest, ExitEndsTheProgramWithStatusZero) {
  testing::Later exit(0, [&] { click("CmdExit"); });
  EXPECT_EQ(runUntilExit(), 0);
  EXPECT_EQ(window.history(), std::vector<Request>{Request::Exit});
}

TEST_F(WindowTest, ARunTimeErrorIsReportedInAMessageBoxAndEndsTheProgramWithAFailure) {
  window.setOpsPerSecond(0);
  window.injectSurfaceFault(3 + 5000, -6);  // the middle of the first ring pass
  const testing::MessageBoxAnswerer answerer;
  testing::Later start(0, [&] { click("CmdWsyg"); });
  EXPECT_EQ(runUntilExit(), 1);
  const QString reported = answerer.text();
  EXPECT_TRUE(reported.contains(QStringLiteral("6"))) << reported.toStdString();
  EXPECT_TRUE(reported.contains(QString::fromStdString(RuntimeError::of(6).text())))
      << reported.toStdString();
  // What was drawn before the failure stays: the core and half a blue ring.
  EXPECT_EQ(window.surface().colourAt(533, 66), QBColor(12));
  EXPECT_EQ(window.surface().colourAt(533, 49), QBColor(9));
  EXPECT_FALSE(window.surface().colourAt(533, 84));  // the ring's bottom was never reached
}

// Each figure, failing at telling places: the figure stops right there, the
// pixels drawn before stay, nothing later runs, the error reaches the message
// box and the program ends with a failure status.
TEST(WindowFaults, AFaultAnywhereInAFigureStopsItThereReportsAndFails) {
  struct Case {
    const char* what;
    const char* button;
    std::int64_t at;  // the failing operation, counting from 1
    FigureId id;
    bool arithmetic;
  };
  const Case cases[] = {
      {"sketch, first operation", "CmdMysght", 1, FigureId::Sketch, false},
      {"sketch, pen width before the arch", "CmdMysght", 67509, FigureId::Sketch, false},
      {"sketch, middle of a wave pass", "CmdMysght", 3 + 13501 + 6750, FigureId::Sketch, false},
      {"sketch, last operation", "CmdMysght", 284155, FigureId::Sketch, false},
      {"sketch, arithmetic in the arch", "CmdMysght", 67510 + 4000, FigureId::Sketch, true},
      {"radiating, first operation", "CmdWsyg", 1, FigureId::Radiating, false},
      {"radiating, pen width before the rays", "CmdWsyg", 60004, FigureId::Radiating, false},
      {"radiating, middle of a ray pass", "CmdWsyg", 60005 + 2 * 45903 + 20000, FigureId::Radiating, false},
      {"radiating, last operation", "CmdWsyg", 381325, FigureId::Radiating, false},
      {"radiating, arithmetic in the ring", "CmdWsyg", 30000, FigureId::Radiating, true},
      {"scanning, first operation", "CmdSmyg", 1, FigureId::Scanning, false},
      {"scanning, pen width before the rays", "CmdSmyg", 60004, FigureId::Scanning, false},
      {"scanning, middle of a pass", "CmdSmyg", 60005 + 3 * 160000 + 80000, FigureId::Scanning, false},
      {"scanning, last operation", "CmdSmyg", 1180004, FigureId::Scanning, false},
      {"scanning, arithmetic in the ring", "CmdSmyg", 45000, FigureId::Scanning, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form1 window;
    window.setOpsPerSecond(0);
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (c.arithmetic) {
      window.injectArithmeticFault(c.at);
    } else {
      window.injectSurfaceFault(c.at, -7);
    }
    const testing::MessageBoxAnswerer answerer;
    testing::Later start(
        0, [&] { QTest::mouseClick(window.findChild<QPushButton*>(c.button), Qt::LeftButton); });
    EXPECT_EQ(testing::runUntilExit(30000), 1);
    const QString reported = answerer.text();
    const int number = c.arithmetic ? RuntimeError::kDivisionByZero : 7;
    EXPECT_TRUE(reported.contains(QStringLiteral("'%1'").arg(number))) << reported.toStdString();
    EXPECT_TRUE(reported.contains(QString::fromStdString(RuntimeError::of(number).text())));

    // Exactly the operations before the failing one were drawn.
    RasterSurface reference(window.surface().width(), window.surface().height());
    makeFigure(c.id).run(reference, c.at - 1);
    const std::size_t pixels = static_cast<std::size_t>(reference.width()) * reference.height();
    EXPECT_TRUE(std::equal(reference.bits(), reference.bits() + pixels, window.surface().bits()));
  }
}

TEST_F(WindowTest, AnArithmeticFaultEndsTheFigureWithItsError) {
  window.setOpsPerSecond(0);
  // Before the 100th operation: the 97th point of the first ring pass, whose
  // coordinates pass the float-status check.
  window.injectArithmeticFault(100);
  std::vector<int> errors;
  window.setErrorReporter([&](const RuntimeError& e) { errors.push_back(e.number()); });
  click("CmdWsyg");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, 20000));
  EXPECT_EQ(errors, std::vector<int>{RuntimeError::kDivisionByZero});
  // Two pen widths, the core and 96 ring points were drawn; the ring's top
  // (2500 points in) was not.
  EXPECT_EQ(window.surface().colourAt(533, 66), QBColor(12));
  EXPECT_EQ(window.surface().colourAt(516, 65), QBColor(9));  // the ring's start, on the left
  EXPECT_FALSE(window.surface().colourAt(533, 49));
}

}  // namespace
}  // namespace handdraw
