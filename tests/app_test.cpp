// The window, driven the way a user drives it: real key presses and clicks
// through QTest, on the offscreen platform.

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/demux.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/animation_dialog.hpp"
#include "app/app_identity.hpp"
#include "app/form1.hpp"
#include "app/picture_files.hpp"
#include "app/player_controls.hpp"
#include "app/recording.hpp"
#include "app/seek_bar.hpp"
#include "app/toolkit_language.hpp"
#include "core/player_view.hpp"
#include "core/window_description.hpp"
#include "figures/figures.hpp"
#include "shell/frame_driver.hpp"
#include "surface/colour.hpp"
#include "surface/raster_surface.hpp"
#include "tests/fault_injection.hpp"
#include "tests/qt_test_support.hpp"

namespace handdraw {
namespace {

// The figures recorded one after another into `file`, with every other
// choice at its default.
std::string recordFigures(const std::vector<FigureId>& figures, const std::string& file,
                          std::int64_t opsPerSecond = PenPace::kOpsPerSecond,
                          const Words& words = Words()) {
  AnimationRecorder::Choices choices;
  choices.figures = figures;
  choices.opsPerSecond = opsPerSecond;
  return recordAnimation(choices, 1, file, words);
}

QColor qc(Colour c) { return {redOf(c), greenOf(c), blueOf(c)}; }

bool busy(const Form1& window) { return window.session().state() == Session::State::Busy; }

// Clicks a button with the mouse, as a user does.
void click(Form1& window, const char* name) {
  QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
}

// A shown window at the size that shows everything, drawing each figure in
// one go.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
  void click(const char* name) { handdraw::click(window, name); }

  void waitIdle(int timeoutMs = 20000) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(window); }, timeoutMs));
  }

  static int runUntilExit() { return testing::runUntilExit(20000); }

  Form1 window{{.opsPerSecond = 0}};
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
      // The program's own regular-script face, at the described size.
      EXPECT_EQ(info.family(), QStringLiteral("Handdraw Kai"));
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
      // The desktop's button size and weight, in the program's own face.
      EXPECT_EQ(QFontInfo(b->font()).family(), QStringLiteral("Handdraw Sans"));
      EXPECT_EQ(b->font().pointSizeF(), defaultButtonFont.pointSizeF());
      EXPECT_EQ(b->font().weight(), defaultButtonFont.weight());
    }
  }
}

// The program's own face fits every caption in its label at the described
// size: no glyph is clipped.
TEST(WindowLabels, EveryGlyphOfACaptionLiesInsideItsLabel) {
  Form1 window;
  for (const char* name : {"Label1", "Label2", "Label3"}) {
    SCOPED_TRACE(name);
    auto* label = window.findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr);
    // The caption drawn as the label draws it, on a canvas with room to
    // spare: where its ink ends.
    QImage canvas(label->width() + 200, label->height() + 200, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setFont(label->font());
    painter.setPen(Qt::white);
    painter.drawText(canvas.rect(), Qt::AlignLeft | Qt::AlignTop, label->text());
    painter.end();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.pixel(x, y) != QColor(Qt::black).rgb()) {
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
      }
    }
    SCOPED_TRACE(QFontInfo(label->font()).family().toStdString());
    ASSERT_GE(bottom, 0);
    EXPECT_LT(bottom, label->height());
    EXPECT_LT(right, label->width());
  }
  // The labels keep their places: none reaches another or a button.
  const QRect label2 = window.findChild<QLabel*>("Label2")->geometry();
  const QRect label3 = window.findChild<QLabel*>("Label3")->geometry();
  EXPECT_EQ(label2, QRect(72, 504, 121, 25));
  EXPECT_EQ(label3, QRect(208, 504, 97, 25));
  EXPECT_EQ(window.findChild<QLabel*>("Label1")->geometry(), QRect(72, 448, 225, 33));
}

// Grabs the next modal dialog or popup menu the window opens, then closes
// it as Esc would.
class ModalGrabber {
 public:
  // `prepare` may set the dialog up before it is grabbed.
  explicit ModalGrabber(std::function<void(QWidget&)> prepare = nullptr)
      : prepare_(std::move(prepare)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activePopupWidget();
      if (modal == nullptr) {
        modal = QApplication::activeModalWidget();
      }
      if (modal == nullptr || busy_) {
        return;
      }
      busy_ = true;
      if (prepare_) {
        prepare_(*modal);
      }
      QTest::qWait(100);  // laid out and painted
      grabbed_ = modal->grab().toImage();
      modal->close();
      poll_.stop();
    });
    poll_.start(20);
  }
  [[nodiscard]] const QImage& grabbed() const { return grabbed_; }

 private:
  QTimer poll_;
  std::function<void(QWidget&)> prepare_;
  QImage grabbed_;
  bool busy_ = false;
};

// The words the window shows, as drawn: the labels and buttons, the key
// list, the context menu and the save dialog. Written as PNG files to the
// folder HANDDRAW_FACES_DIR names, for faces_everywhere.sh to compare across
// machines' fonts.
TEST(WindowFaces, WordsAreDrawnInTheProgramsOwnFaces) {
  Form1 window;
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::qWait(50);
  std::vector<std::pair<QString, QImage>> shown;
  // Below the photograph: the three labels and the five buttons.
  shown.emplace_back(QStringLiteral("captions"), window.grab(QRect(0, 440, 820, 120)).toImage());
  EXPECT_EQ(QFontInfo(window.findChild<QLabel*>("Label1")->font()).family(),
            QStringLiteral("Handdraw Kai"));
  EXPECT_EQ(QFontInfo(window.findChild<QPushButton*>("CmdWsyg")->font()).family(),
            QStringLiteral("Handdraw Sans"));
  {
    const ModalGrabber keys;
    QTest::keyClick(&window, Qt::Key_F1);
    shown.emplace_back(QStringLiteral("keys"), keys.grabbed());
  }
  {
    const ModalGrabber menu;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 100),
                            window.mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(&window, &event);
    QTest::qWait(300);
    shown.emplace_back(QStringLiteral("menu"), menu.grabbed());
  }
  {
    // In a folder of the same name in both runs, empty, with one name
    // offered, so that nothing but the faces could differ.
    const QString folder = QDir::temp().filePath(QStringLiteral("handdraw-faces-save"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const ModalGrabber save([&folder](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      dialog->resize(640, 420);
      dialog->setDirectory(folder);
      // The offered name carries the time: one of its own instead.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromUtf8("模拟手工画图.png"));
    });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    shown.emplace_back(QStringLiteral("save"), save.grabbed());
    QDir(folder).removeRecursively();
  }
  const QString folder = qEnvironmentVariable("HANDDRAW_FACES_DIR");
  for (const auto& [name, image] : shown) {
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    if (!folder.isEmpty()) {
      ASSERT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
  }
}

// A reader who asks for English gets the extras, the key list, the save
// dialog (the toolkit's texts too) and the spoken words in English; the
// described captions stay as they are. Chinese, the program's own, is the
// default.
TEST(WindowLanguage, EnglishForTheExtrasTheCaptionsAsDescribed) {
  speakToolkitIn(Language::English);
  Form1 window({.language = Language::English});
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(window.actions().front()->text(), QStringLiteral("Save picture…\tCtrl+S"));
  EXPECT_EQ(window.actions().back()->text(), QStringLiteral("Keys\tF1, ?"));
  EXPECT_EQ(window.findChild<QPushButton*>("CmdWsyg")->text(), QString::fromUtf8("外射阳光"));
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("模拟手工画图 Torvane 2006.11."));
  QString keysTitle;
  QString keysButton;
  {
    const ModalGrabber keys([&](QWidget& modal) {
      keysTitle = modal.windowTitle();
      keysButton = modal.findChild<QPushButton*>()->text();
    });
    QTest::keyClick(&window, Qt::Key_F1);
  }
  EXPECT_EQ(keysTitle, QStringLiteral("Keys"));
  EXPECT_EQ(keysButton.remove(QLatin1Char('&')), QStringLiteral("OK"));
  QStringList dialogTexts;
  {
    const ModalGrabber save([&](QWidget& modal) {
      dialogTexts << modal.windowTitle();
      for (const QPushButton* button : modal.findChildren<QPushButton*>()) {
        dialogTexts << button->text().remove(QLatin1Char('&'));
      }
    });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  }
  EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Save picture")))
      << dialogTexts.join(',').toStdString();
  EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Save"))) << dialogTexts.join(',').toStdString();
  EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Cancel")))
      << dialogTexts.join(',').toStdString();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_P);
  const QString described =
      QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Description);
  EXPECT_EQ(described, QStringLiteral("Pen paused. A landscape photograph"));
  speakToolkitIn(Language::Chinese);

  // And in Chinese, the same places, the toolkit's texts too.
  Form1 chinese;
  EXPECT_EQ(chinese.actions().front()->text(), QString::fromUtf8("保存图片…\tCtrl+S"));
  chinese.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chinese));
  chinese.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&chinese));
  QStringList chineseTexts;
  {
    const ModalGrabber save([&](QWidget& modal) {
      chineseTexts << modal.windowTitle();
      for (const QPushButton* button : modal.findChildren<QPushButton*>()) {
        chineseTexts << button->text();
      }
    });
    QTest::keyClick(&chinese, Qt::Key_S, Qt::ControlModifier);
  }
  EXPECT_TRUE(chineseTexts.contains(QString::fromUtf8("保存图片")))
      << chineseTexts.join(',').toStdString();
  EXPECT_TRUE(chineseTexts.contains(QString::fromUtf8("取消")))
      << chineseTexts.join(',').toStdString();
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
  const QImage photo =
      QImage(QStringLiteral(":/handdraw/photo.jpg")).convertToFormat(QImage::Format_RGB32);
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
  const std::vector<std::string> forward = {"CmdCls", "CmdExit", "CmdSmyg", "CmdWsyg", "CmdMysght"};
  for (const std::string& next : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), next);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "CmdWsyg");
}

// Space, Return and keypad Enter press the focused button, as the keyboard
// does everywhere else on the desktop.
TEST(WindowKeys, SpaceReturnAndEnterPressTheFocusedButton) {
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    Form1 window({.opsPerSecond = 0});
    window.show();  // as it opens: the focused button is out of view
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(window); }, 20000));
    EXPECT_EQ(window.session().history(), std::vector<Command>{Command::Sketch});
    EXPECT_EQ(window.session().layer().colourAt(2, 100), QBColor(14));  // the frame's left edge
  }
}

TEST_F(WindowTest, EachFigureLeavesItsLastPassColoursAndClearRestoresTheOpeningImage) {
  const QImage opening = window.grab().toImage();
  struct Case {
    const char* button;
    std::vector<std::pair<QPoint, Colour>> pixels;
  };
  const Case cases[] = {
      {"CmdMysght",
       {{{2, 300}, QBColor(14)},      // frame: light yellow
        {{166, 238}, QBColor(10)},    // wave: light green
        {{373, 263}, QBColor(13)},    // large arch top: light magenta
        {{306, 274}, QBColor(10)}}},  // a small arch top
      {"CmdWsyg",
       {{{533, 66}, QBColor(12)},    // sun core: red
        {{533, 49}, QBColor(14)},    // ring top: light yellow
        {{586, 66}, QBColor(15)}}},  // right ray: bright white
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
  window.resize(312, 213);
  QTest::qWait(20);
  click("CmdWsyg");  // clicked programmatically: the button is out of view
  waitIdle();
  window.resize(820, 560);
  QTest::qWait(20);
  EXPECT_EQ(window.session().layer().drawnPixelCount(), 0);
}

TEST_F(WindowTest, TheDrawingLayerCoversOnlyWhatAFigureCanReach) {
  click("CmdWsyg");
  waitIdle();
  const double ratio = window.devicePixelRatioF();
  const LayerSize reach = layerSizeFor(1 << 20, 1 << 20, ratio);
  for (const QSize size : {QSize(4000, 3000), QSize(8000, 8000), QSize(820, 560)}) {
    window.resize(size);
    QTest::qWait(10);
    EXPECT_LE(window.session().layer().width(), reach.width);
    EXPECT_LE(window.session().layer().height(), reach.height);
  }
  // The sun stayed in view all along, and so did its drawing.
  const auto core = static_cast<std::int32_t>(toDevicePixels(8000, ratio));
  EXPECT_EQ(window.session().layer().colourAt(
                core, static_cast<std::int32_t>(toDevicePixels(1000, ratio))),
            QBColor(12));
}

// Run at device pixel ratios 1, 1.5 and 2 (QT_SCALE_FACTOR): the figures are
// drawn at the screen's own resolution, pixel for pixel as the drawing layer
// has them, and the photograph is interpolated, not made of repeated pixels.
TEST_F(WindowTest, FiguresAreSharpAndThePhotographSmoothAtTheDeviceRatio) {
  click("CmdSmyg");
  waitIdle();
  const double ratio = window.devicePixelRatioF();
  EXPECT_EQ(window.session().layer().ratio(), ratio);
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.width(), static_cast<int>(std::ceil(820 * ratio)));
  const RasterSurface& layer = window.session().layer();
  std::int64_t drawn = 0;
  std::int64_t mismatched = 0;
  for (std::int32_t y = 0; y < layer.height(); ++y) {
    for (std::int32_t x = 0; x < layer.width(); ++x) {
      if (const auto colour = layer.colourAt(x, y)) {
        ++drawn;
        mismatched += QColor(shown.pixel(x, y)) == qc(*colour) ? 0 : 1;
      }
    }
  }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(mismatched, 0) << "of " << drawn << " drawn pixels";
  // The long ray that points right, one pixel of the layout wide: every
  // column along it has the same number of device pixels.
  std::set<int> widths;
  const auto rayRow = static_cast<int>(toDevicePixels(1000, ratio));
  for (auto x = static_cast<int>(toDevicePixels(8700, ratio));
       x < static_cast<int>(toDevicePixels(8950, ratio)); ++x) {
    int white = 0;
    for (int y = rayRow - 8; y <= rayRow + 8; ++y) {
      white += QColor(shown.pixel(x, y)) == qc(QBColor(15)) ? 1 : 0;
    }
    widths.insert(white);
  }
  EXPECT_EQ(widths, std::set<int>{devicePenWidth(1, ratio)});
  if (ratio >= 1.5) {
    // Neighbouring device pixels of the photograph (below the figures)
    // mostly differ; a nearest-neighbour enlargement would repeat each one.
    int same = 0;
    int pairs = 0;
    for (int y = static_cast<int>(300 * ratio); y < static_cast<int>(420 * ratio); ++y) {
      for (int x = 0; x + 1 < static_cast<int>(790 * ratio); x += 2) {
        same += shown.pixel(x, y) == shown.pixel(x + 1, y) ? 1 : 0;
        ++pairs;
      }
    }
    EXPECT_LT(same, pairs / 2) << same << " of " << pairs << " pairs repeat";
  }
}

// Clicks during a figure wait and run in order, and the busy cursor says so
// for every command: the second run of figures in the same window shows it
// as the first did.
TEST(WindowBusy, CommandsDuringAFigureWaitAndRunInOrderUnderTheBusyCursor) {
  Form1 window({.opsPerSecond = 1'000'000});  // a few tenths of a second per figure
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "second run");
    std::optional<Qt::CursorShape> cursorWhileDrawing;
    std::optional<Qt::CursorShape> cursorWhileWaiting;
    std::optional<testing::Later> meanwhile;
    std::optional<testing::Later> later;
    testing::Later start(0, [&] {
      click(window, "CmdWsyg");
      meanwhile.emplace(50, [&] {
        EXPECT_TRUE(busy(window));
        cursorWhileDrawing = window.cursor().shape();
        click(window, "CmdCls");
        click(window, "CmdMysght");
        click(window, "CmdSmyg");
        // The sketch is being drawn now, the scanning sunlight waits.
        later.emplace(450, [&] { cursorWhileWaiting = window.cursor().shape(); });
      });
    });
    QTest::qWait(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(window); }, 20000));
    EXPECT_EQ(cursorWhileDrawing, Qt::BusyCursor);
    EXPECT_EQ(cursorWhileWaiting, Qt::BusyCursor);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  }
  const std::vector<Command> once = {Command::Radiating, Command::Clear, Command::Sketch,
                                     Command::Scanning};
  std::vector<Command> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(window.session().history(), twice);
  // The cleared sun was drawn again by the scanning sunlight, over the sketch.
  EXPECT_EQ(window.session().layer().colourAt(2, 100), QBColor(14));
  EXPECT_EQ(window.session().layer().colourAt(490, 66), QBColor(15));
}

// However many commands wait, 退出 and a close request end the program as
// soon as the figure under way is finished; what waited is dropped.
TEST(WindowExit, ExitAndCloseDuringAFigureEndTheProgramWhenItIsFinished) {
  struct Case {
    const char* what;
    bool byClose;
  };
  for (const Case& c : {Case{"退出", false}, Case{"close request", true}}) {
    SCOPED_TRACE(c.what);
    Form1 window({.opsPerSecond = 1'000'000});
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto click = [&](const char* name) {
      QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
    };
    std::optional<testing::Later> meanwhile;
    std::int64_t operationsAtExit = -1;
    testing::Later start(0, [&] {
      click("CmdWsyg");
      meanwhile.emplace(50, [&] {
        for (int i = 0; i < 20; ++i) {
          click("CmdSmyg");  // a backlog of minutes at the real pace
        }
        click("CmdCls");
        if (c.byClose) {
          EXPECT_FALSE(window.close());  // refused for now, carried out later
        } else {
          click("CmdExit");
        }
        operationsAtExit = window.session().figureOperations();
        click("CmdMysght");  // after the exit: never runs
        EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor);
      });
    });
    EXPECT_EQ(testing::runUntilExit(20000), 0);
    EXPECT_GT(operationsAtExit, 0);
    EXPECT_EQ(window.session().history(),
              (std::vector<Command>{Command::Radiating, Command::Exit}));
    // The sun was finished (its rays are white at the end), nothing after it.
    EXPECT_EQ(window.session().layer().colourAt(586, 66), QBColor(15));
    EXPECT_FALSE(window.session().layer().colourAt(2, 100));
  }
}

TEST_F(WindowTest, ExitEndsTheProgramWithStatusZero) {
  testing::Later exit(0, [&] { click("CmdExit"); });
  EXPECT_EQ(runUntilExit(), 0);
  EXPECT_EQ(window.session().history(), std::vector<Command>{Command::Exit});
}

// A run-time error: its number and text in a message box titled with the
// program's name, what was drawn before it stays, and the program ends with
// a failure status.
TEST(WindowFaults, ARunTimeErrorIsReportedInAMessageBoxAndEndsTheProgramWithAFailure) {
  // The middle of the first ring pass.
  Form1 window({.opsPerSecond = 0, .wrapLayer = testing::failingAt(3 + 5000, -6)});
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const testing::MessageBoxAnswerer answerer;
  testing::Later start(0, [&] { click(window, "CmdWsyg"); });
  EXPECT_EQ(testing::runUntilExit(20000), 1);
  EXPECT_EQ(answerer.text(), QString::fromUtf8("运行时错误 '6':\n\n") +
                                 QString::fromStdString(RuntimeError::of(6).text()));
  EXPECT_EQ(answerer.title(), QString::fromUtf8("模拟手工画图"));
  // What was drawn before the failure stays: the core and half a blue ring.
  const RasterSurface& layer = window.session().layer();
  EXPECT_EQ(layer.colourAt(533, 66), QBColor(12));
  EXPECT_EQ(layer.colourAt(533, 49), QBColor(9));
  EXPECT_FALSE(layer.colourAt(533, 84));  // the ring's bottom was never reached
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

// The rows of a table both faces' tests read (tests/NAME): tab-separated
// columns, # for a comment.
QList<QStringList> tableRows(const char* name, int columns) {
  QFile table(QStringLiteral(HANDDRAW_TESTS_DIR "/") + QString::fromLatin1(name));
  EXPECT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
  QList<QStringList> rows;
  while (!table.atEnd()) {
    const QString line = QString::fromUtf8(table.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      continue;
    }
    const QStringList row = line.split(QLatin1Char('\t'));
    EXPECT_EQ(row.size(), columns) << line.toStdString();
    if (row.size() == columns) {
      rows << row;
    }
  }
  return rows;
}

// The extras, pressed as keys in a shown, active window at the described
// pace.
class WindowExtras : public ::testing::Test {
 protected:
  WindowExtras() = default;
  explicit WindowExtras(Session::Options options) : window(std::move(options)) {}

  void SetUp() override {
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window, static_cast<Qt::Key>(key), modifiers);
  }
  [[nodiscard]] std::int64_t ops() const { return window.session().figureOperations(); }
  // The steps of a table both faces' tests read (tests/NAME): each row a
  // click on a button or a key, as the toolkit names it, then the columns
  // the check reads. Returns how many steps there were.
  int takeSteps(const char* name, int columns,
                const std::function<void(const QStringList&)>& check) {
    int steps = 0;
    for (const QStringList& step : tableRows(name, columns)) {
      SCOPED_TRACE(step.join(QLatin1Char('\t')).toStdString());
      if (step[0] == QStringLiteral("click")) {
        click(window, step[1].toLatin1().constData());
      } else {
        const QKeyCombination pressed = QKeySequence::fromString(step[1])[0];
        key(pressed.key(), pressed.keyboardModifiers());
      }
      check(step);
      ++steps;
    }
    return steps;
  }

  Form1 window;
};

// The same, with the controls, and in full screen the pointer, resting
// after a fifth of the time the program gives them: the timing is the
// same rule, and the suite need not wait out seconds for it.
class WindowResting : public WindowExtras {
 protected:
  static constexpr std::chrono::milliseconds kRest{600};
  WindowResting() : WindowExtras({.controlsRest = kRest}) {}
};

TEST_F(WindowExtras, PlusMinusAndZeroSteerThePace) {
  key(Qt::Key_Plus);
  EXPECT_EQ(window.session().opsPerSecond(), 300000);
  key(Qt::Key_Minus);
  key(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(window.session().opsPerSecond(), 75000);
  key(Qt::Key_0);
  EXPECT_EQ(window.session().opsPerSecond(), 150000);
}

TEST_F(WindowExtras, PPausesAndResumesPeriodStepsEndFinishesEscDropsWhatWaits) {
  click(window, "CmdSmyg");
  click(window, "CmdCls");
  click(window, "CmdWsyg");
  QTest::qWait(100);
  key(Qt::Key_P);
  const std::int64_t paused = ops();
  EXPECT_GT(paused, 0);
  QTest::qWait(200);
  EXPECT_EQ(ops(), paused);  // nothing drawn while paused
  key(Qt::Key_Period);
  EXPECT_EQ(ops(), paused + 2500);  // one frame's worth
  key(Qt::Key_Pause);               // resumes
  QTest::qWait(100);
  EXPECT_GT(ops(), paused + 2500);
  key(Qt::Key_Escape);  // the clear and the radiating sunlight never run
  key(Qt::Key_End);     // the scanning sunlight is finished at once
  EXPECT_EQ(window.session().state(), Session::State::Idle);
  EXPECT_EQ(window.session().history(), std::vector<Command>{Command::Scanning});
  EXPECT_EQ(window.session().layer().colourAt(490, 66), QBColor(15));  // finished
}

TEST_F(WindowExtras, F11IsFullScreenAndEscLeavesItBeforeDroppingAnything) {
  key(Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 2000));
  click(window, "CmdWsyg");
  click(window, "CmdCls");
  key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFullScreen(); }, 2000));
  key(Qt::Key_End);  // the clear still waited, and runs now
  EXPECT_EQ(window.session().history(), (std::vector<Command>{Command::Radiating, Command::Clear}));
}

// F fits everything the window shows to it as one (photograph, labels,
// buttons, drawings), centred, and draws at the resolution that gives: a
// figure then equals the figure drawn at that ratio. F again gives the
// described window back, pixel for pixel; full screen fits by default.
TEST_F(WindowExtras, FFitsThePictureToTheWindowSharpAndFullScreenFitsByDefault) {
  auto* button = window.findChild<QPushButton*>("CmdWsyg");
  const QRect described = button->geometry();
  const double dpr = window.devicePixelRatioF();
  // Twice the described picture (800 x 550) is 1600 x 1100: centred in
  // 1600 x 1160, it begins at (0, 30).
  window.resize(1600, 1160);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(1600, 1160); }, 2000));
  EXPECT_EQ(button->geometry(), described) << "a larger window as described";
  key(Qt::Key_F);
  EXPECT_EQ(button->geometry(),
            QRect(QPoint(0, 30) + described.topLeft() * 2, described.size() * 2));
  EXPECT_EQ(window.session().layer().ratio(), 2 * dpr);
  const LayerSize fitted = reachAt(2 * dpr);
  EXPECT_EQ(window.session().layer().width(), fitted.width);
  EXPECT_EQ(window.session().layer().height(), fitted.height);
  // The sun, begun at the described pace and finished at once.
  QTest::mouseClick(button, Qt::LeftButton);
  key(Qt::Key_End);
  RasterSurface sharp(fitted.width, fitted.height, 2 * dpr);
  makeFigure(FigureId::Radiating).run(sharp);
  const RasterSurface& layer = window.session().layer();
  EXPECT_TRUE(std::equal(layer.bits(),
                         layer.bits() + static_cast<std::ptrdiff_t>(fitted.width) * fitted.height,
                         sharp.bits()))
      << "the sun as the figure draws it at ratio 2, not enlarged";
  key(Qt::Key_F);
  EXPECT_EQ(button->geometry(), described);
  EXPECT_EQ(window.session().layer().ratio(), dpr);
  // Full screen fits without being asked; back in a window, as described.
  window.resize(820, 560);
  key(Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 2000));
  const double scale = std::min(window.width() / 800.0, window.height() / 550.0);
  EXPECT_EQ(window.session().layer().ratio(), scale * dpr);
  EXPECT_NEAR(button->width(), described.width() * scale, 1.0);
  EXPECT_NEAR(button->height(), described.height() * scale, 1.0);
  key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFullScreen(); }, 2000));
  EXPECT_EQ(button->geometry(), described);
  EXPECT_EQ(window.session().layer().ratio(), dpr);
  // F in the window holds again once full screen ends.
  window.resize(1600, 1160);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(1600, 1160); }, 2000));
  key(Qt::Key_F);
  key(Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 2000));
  key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFullScreen(); }, 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(1600, 1160); }, 2000));
  EXPECT_EQ(button->geometry(),
            QRect(QPoint(0, 30) + described.topLeft() * 2, described.size() * 2));
  EXPECT_EQ(window.session().layer().ratio(), 2 * dpr);
}

// A photograph too large to scale within a frame is scaled beside the
// window's thread: the window shows it smoothly scaled as soon as it is,
// and what must be exact (the picture Ctrl+S keeps) has it at once.
TEST_F(WindowExtras, ALargeFittedWindowShowsThePhotographSmoothlyScaled) {
  window.resize(3200, 2200);  // four times the described picture
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(3200, 2200); }, 2000));
  key(Qt::Key_F);
  const QImage photo = StillPicture::photoAt(4 * window.devicePixelRatioF());
  EXPECT_EQ(window.picture().copy(QRect(QPoint(0, 0), photo.size())), photo);
  const auto shown = [&] {
    QImage image = window.grab(QRect(0, 0, 3200, 1688)).toImage();
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == photo; }, 5000))
      << "the photograph as scaled smoothly, not stretched";
}

// A kiosk's pointer does not sit on the picture: in full screen it hides
// once it rests (three seconds, as the README says; here the test's own
// rest) and shows on the next movement. A window keeps it, busy while the
// pen draws.
TEST_F(WindowResting, InFullScreenThePointerHidesOnceItRestsAndShowsWhenItMoves) {
  const auto move = [&] {
    const QPointF at(300, 200);
    QMouseEvent moved(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &moved);
  };
  const auto shape = [&] { return window.cursor().shape(); };
  key(Qt::Key_Minus);  // the sun takes ten seconds
  key(Qt::Key_Minus);
  click(window, "CmdWsyg");
  move();
  QTest::qWait(kRest.count() + 300);
  EXPECT_EQ(shape(), Qt::BusyCursor) << "a window keeps its pointer";
  key(Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 2000));
  move();
  QElapsedTimer rested;
  rested.start();
  EXPECT_EQ(shape(), Qt::BusyCursor);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shape() == Qt::BlankCursor; }, 4000));
  EXPECT_GE(rested.elapsed(), kRest.count() * 9 / 10) << "not before the rest (a coarse timer)";
  EXPECT_EQ(window.session().state(), Session::State::Busy);
  key(Qt::Key_End);
  EXPECT_EQ(shape(), Qt::BlankCursor) << "the pen's state does not bring it back";
  move();
  EXPECT_EQ(shape(), Qt::ArrowCursor);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shape() == Qt::BlankCursor; }, 4000));
  key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFullScreen(); }, 2000));
  EXPECT_EQ(shape(), Qt::ArrowCursor) << "back in a window, the pointer shows at once";
}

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

// Screen readers find the news and what the picture shows in the window's
// accessible description.
TEST_F(WindowExtras, TheWindowTellsAssistiveToolsWhatHappensAndWhatItShows) {
  const auto described = [&] {
    return QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Description);
  };
  click(window, "CmdWsyg");
  EXPECT_EQ(described(), QString::fromUtf8("开始画图。风景照片，上面画着：外射阳光"));
  key(Qt::Key_P);
  EXPECT_TRUE(described().startsWith(QString::fromUtf8("画笔暂停。"))) << described().toStdString();
  key(Qt::Key_End);
  EXPECT_EQ(described(), QString::fromUtf8("画完了。风景照片，上面画着：外射阳光"));
}

// The same steps say the same words in both faces: the page's test reads
// the same table.
TEST_F(WindowExtras, EachStepTellsScreenReadersTheWordsBothFacesSay) {
  const int steps = takeSteps("spoken_words.tsv", 3, [&](const QStringList& step) {
    const QString described =
        QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Description);
    EXPECT_TRUE(described.startsWith(step[2] + QStringLiteral("。"))) << described.toStdString();
  });
  EXPECT_GE(steps, 8);
}

// The player's controls show and say the same in both faces: the page's
// test reads the same table. ("-": not checked at that step, which moves
// with the clock.)
TEST_F(WindowExtras, ThePlayersControlsShowWhatBothFacesShow) {
  const auto* controls = window.findChild<PlayerControls*>();
  const int steps = takeSteps("player_steps.tsv", 6, [&](const QStringList& step) {
    key(Qt::Key_T);  // kept in view, whatever the step
    if (step[2] != QStringLiteral("-")) {
      EXPECT_EQ(controls->timeLabel()->text(), step[2]);
    }
    if (step[3] != QStringLiteral("-")) {
      EXPECT_EQ(
          QAccessible::queryAccessibleInterface(controls->seekBar())->text(QAccessible::Value),
          step[3]);
    }
    EXPECT_EQ(controls->playButton()->accessibleName(), step[4]);
    EXPECT_EQ(!controls->playButton()->styleSheet().isEmpty(), step[5] == QStringLiteral("yes"));
    key(Qt::Key_T);
  });
  EXPECT_GE(steps, 10);
}

// The menu sets its groups off (picture, pen, timeline, view, help), shows
// every key of each command as people read it (arrows as arrows, the
// keypad's keys as such, the same names in every language), and marks the
// modes that are on; F1 lists the same.
TEST_F(WindowExtras, F1AndTheContextMenuListEveryCommandWithAllItsKeysInGroups) {
  QStringList menu;
  QList<bool> modes;
  for (const QAction* action : window.actions()) {
    menu << (action->isSeparator() ? QStringLiteral("--") : action->text());
    if (!action->isSeparator()) {
      modes << action->isCheckable();
    }
  }
  // The table both faces' tests read: a separator where the group changes.
  QStringList expected;
  QList<bool> expectedModes;
  QString group;
  for (const QStringList& entry : tableRows("menu_entries.tsv", 6)) {
    if (!group.isEmpty() && entry[0] != group) {
      expected << QStringLiteral("--");
    }
    group = entry[0];
    expected << entry[1] + QLatin1Char('\t') + entry[3];
    expectedModes << (entry[5] == QStringLiteral("yes"));
  }
  EXPECT_EQ(modes, expectedModes);
  EXPECT_EQ(menu, expected);
  const testing::MessageBoxAnswerer answerer;
  key(Qt::Key_F1);
  for (const QString& item : expected) {
    if (item != QStringLiteral("--")) {
      const QStringList parts = item.split(QLatin1Char('\t'));
      EXPECT_TRUE(answerer.text().contains(parts[0].toHtmlEscaped())) << parts[0].toStdString();
      EXPECT_TRUE(answerer.text().contains(parts[1].toHtmlEscaped())) << parts[1].toStdString();
    }
  }
  // The modes, checked while they are on: pause, the timeline's controls,
  // the loop, full screen.
  const auto checked = [&] {
    QStringList on;
    for (const QAction* action : window.actions()) {
      if (action->isCheckable() && action->isChecked()) {
        on << action->text().section(QLatin1Char('\t'), 0, 0);
      }
    }
    return on;
  };
  EXPECT_EQ(checked(), QStringList());
  window.activateWindow();  // the key list has gone
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  key(Qt::Key_T);
  key(Qt::Key_L);
  EXPECT_EQ(checked(), (QStringList{QString::fromUtf8("时间轴"), QString::fromUtf8("循环播放")}));
  click(window, "CmdWsyg");
  key(Qt::Key_P);
  key(Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 2000));
  EXPECT_EQ(checked(), (QStringList{QString::fromUtf8("暂停"), QString::fromUtf8("时间轴"),
                                    QString::fromUtf8("循环播放"), QString::fromUtf8("全屏"),
                                    QString::fromUtf8("适合窗口大小")}))
      << "full screen fits by default";
  key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFullScreen(); }, 2000));
  key(Qt::Key_P);
  key(Qt::Key_T);
  key(Qt::Key_L);
  EXPECT_EQ(checked(), QStringList());
}

// A right click opens the menu in one column, wholly on the screen: on a
// screen too short for it (the offscreen platform's 800 x 600 at a scale
// factor of 2, as desktop.scale_2 runs it) it scrolls instead of setting a
// second column beside the first.
TEST_F(WindowExtras, TheMenuIsOneColumnWithinTheScreen) {
  QRect screen;
  QList<int> columns;
  int items = 0;
  QTimer look;  // a look at the menu once it is open, then it closes
  look.setSingleShot(true);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      screen = menu->screen()->availableGeometry();
      for (QAction* action : menu->actions()) {
        const QRect place = menu->actionGeometry(action);
        if (!place.isEmpty() && !columns.contains(place.x())) {
          columns << place.x();
        }
        items += action->isSeparator() ? 0 : 1;
      }
      screen = screen.intersected(menu->geometry()) == menu->geometry() ? screen : QRect();
      menu->close();
    }
  });
  look.start(300);
  Q_EMIT window.customContextMenuRequested(QPoint(100, 100));
  EXPECT_EQ(items, static_cast<int>(ui::kExtras.size()));
  EXPECT_EQ(columns.size(), 1) << "one column";
  EXPECT_FALSE(screen.isNull()) << "the menu lies within the screen";
}

// The picture saved or copied is what the window shows: every pixel of the
// figures' reach but the buttons'.
void expectPictureIsTheWindow(Form1& window, const QImage& picture) {
  const double ratio = window.session().layer().ratio();
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), QSize(static_cast<int>(std::ceil(800 * ratio)),
                                  static_cast<int>(std::ceil(550 * ratio))));
  // Not the buttons, nor the player's controls where they show: they are
  // the window's, not the picture's.
  QRegion buttons;
  QList<QWidget*> controls;
  for (QPushButton* b : window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    controls.append(b);
  }
  controls.append(window.findChild<PlayerControls*>());
  for (const QWidget* c : controls) {
    if (!c->isVisible()) {
      continue;
    }
    const QRect g = c->geometry();
    buttons += QRectF(QPointF(g.topLeft()) * ratio, QSizeF(g.size()) * ratio).toAlignedRect();
  }
  int differ = 0;
  const QImage p = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      if (!buttons.contains(QPoint(x, y)) && p.pixel(x, y) != shown.pixel(x, y)) {
        ++differ;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST_F(WindowExtras, CtrlCCopiesThePictureAsShownEvenHalfDrawn) {
  click(window, "CmdMysght");
  QTest::qWait(300);  // half drawn
  key(Qt::Key_P);     // held still, so the window can be compared
  key(Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_GT(window.session().layer().drawnPixelCount(), 0);
  expectPictureIsTheWindow(window, copied);
}

// Answers the next file dialog with a path.
class FileDialogAnswerer {
 public:
  explicit FileDialogAnswerer(QString path) : path_(std::move(path)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        proposed_ = dialog->selectedFiles().value(0);
        dialog->selectFile(path_);
        static_cast<QDialog*>(dialog)->accept();  // public in QDialog
      }
    });
    poll_.start(5);
  }
  [[nodiscard]] const QString& proposed() const { return proposed_; }

 private:
  QTimer poll_;
  QString path_;
  QString proposed_;
};

TEST_F(WindowExtras, CtrlSSavesThePictureAsAPngInTheFileTheDialogNames) {
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("sun.png"));
  {
    const FileDialogAnswerer answerer(file);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(
        QFileInfo(answerer.proposed()).fileName().startsWith(QString::fromUtf8("模拟手工画图-")));
    EXPECT_TRUE(answerer.proposed().endsWith(QStringLiteral(".png")));
  }
  const QImage saved(file);
  ASSERT_FALSE(saved.isNull());
  expectPictureIsTheWindow(window, saved);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("sun.png")});
}

// A small fitted window shows the picture small; what is saved or copied is
// never smaller than the described picture, drawn again at that size, as
// sharp as the figure draws it there.
TEST_F(WindowExtras, ASmallFittedWindowSavesAndCopiesThePictureAtTheDescribedSize) {
  window.resize(400, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(400, 300); }, 2000));
  key(Qt::Key_F);
  ASSERT_LT(window.session().layer().ratio(), 1.0);
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  const LayerSize described = reachAt(1.0);
  RasterSurface sun(described.width, described.height, 1.0);
  makeFigure(FigureId::Radiating).run(sun);
  const QImage expected = StillPicture(1.0).with(sun).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(expected.size(), QSize(800, 550));

  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("small.png"));
  {
    const FileDialogAnswerer answerer(file);
    key(Qt::Key_S, Qt::ControlModifier);
  }
  window.activateWindow();  // as the viewer's click would, after the dialog
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  key(Qt::Key_C, Qt::ControlModifier);
  const struct {
    const char* how;
    QImage picture;
  } kept[] = {{"saved", QImage(file)}, {"copied", QGuiApplication::clipboard()->image()}};
  for (const auto& k : kept) {
    SCOPED_TRACE(k.how);
    const QImage picture = k.picture.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), expected.size());
    int differ = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        differ += picture.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(WindowExtras, ACancelledSaveWritesNothing) {
  const QTemporaryDir folder;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->setDirectory(folder.path());
      dialog->reject();  // as Esc or the Cancel button
    }
  });
  poll.start(5);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no message either
}

// Saving where nothing can be written (the dialog lets through what a file
// system then refuses: a read-only or full disk; here a folder that even
// root cannot write in) leaves nothing behind and says why.
TEST(WindowSave, AFailedWriteLeavesNothingAndSaysWhy) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString problem = PictureFiles::write(image, "/proc/handdraw-sun.png", Words());
  EXPECT_FALSE(problem.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/handdraw-sun.png")));
  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("green.png"));
  EXPECT_EQ(PictureFiles::write(image, file.toStdString(), Words()), QString());
  EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), image);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("green.png")});
}

// What a path holds, as lstat sees it: its kind and permissions, and the
// first bytes of a regular file.
struct Found {
  mode_t mode = 0;
  std::string head;
};
std::optional<Found> look(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    return std::nullopt;
  }
  Found found{st.st_mode, {}};
  if (S_ISREG(st.st_mode)) {
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
      char head[4] = {};
      found.head.assign(head, std::fread(head, 1, sizeof head, in));
      std::fclose(in);
    }
  }
  return found;
}

// The names in a folder, as bytes.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") {
        names.insert(entry->d_name);
      }
    }
    closedir(dir);
  }
  return names;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// An ordinary user's id, for what root may do and a user may not.
constexpr uid_t kNobody = 65534;

// What `write` says when run as an ordinary user: in a child process that
// has given up root, where the tests run as root; else as they are.
std::string asOrdinaryUser(const std::function<std::string()>& write) {
  if (geteuid() != 0) {
    return write();
  }
  int out[2];
  if (pipe(out) != 0) {
    return "(no pipe)";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    const bool dropped = setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
                         setresuid(kNobody, kNobody, kNobody) == 0;
    const std::string said = dropped ? write() : std::string("(could not drop root)");
    const ssize_t written = ::write(out[1], said.data(), said.size());
    _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string said;
  char chunk[256];
  for (ssize_t n = 0; (n = read(out[0], chunk, sizeof chunk)) > 0;) {
    said.append(chunk, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return said;
}

// Saving a picture and recording an animation write through one rule: a
// regular file is replaced once the new one is whole (written in place where
// replacing it would lose a name, or where its folder may not be written),
// a link's target is replaced and the link kept, any other kind of file is
// refused and left as it was, a failure is said with the system's own
// reason and leaves nothing behind, and a name is kept byte for byte.
TEST(WritingFiles, EveryKindOfTargetThroughSaveAndRecording) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  struct Writer {
    const char* name;
    std::string head;  // what the written file starts with
    std::function<std::string(const std::string&)> write;
  };
  // In English here; in Chinese, the program's language, below.
  const Words english(Language::English);
  const Writer writers[] = {
      {"save", "\x89PNG",
       [&](const std::string& path) {
         return PictureFiles::write(image, path, english).toStdString();
       }},
      {"record", "GIF8",
       [&](const std::string& path) {
         return recordFigures({FigureId::Radiating}, path, 10'000'000, english);
       }},
  };
  const mode_t umaskNow = umask(0);
  umask(umaskNow);
  const bool root = geteuid() == 0;

  struct Case {
    const char* what;
    std::string name;  // the path written, in the case's folder
    // Makes what is there before; false where this machine cannot (the
    // case is then skipped).
    std::function<bool(const std::string& folder)> before;
    // What the writer says: empty for success, else a part of the message.
    std::string says;
    // Checks the folder afterwards.
    std::function<void(const std::string& folder, const Writer& writer)> after;
    // Written by an ordinary user, who owns the folder (root may write
    // where a user may not).
    bool byUser = false;
  };
  const auto only = [](const std::string& folder, std::set<std::string> names) {
    EXPECT_EQ(namesIn(folder), names);
  };
  const std::string old = "old contents";
  const auto plant = [&](const std::string& path, mode_t mode) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool made = out != nullptr && std::fwrite(old.data(), 1, old.size(), out) == old.size();
    if (out != nullptr) {
      std::fclose(out);
    }
    return made && chmod(path.c_str(), mode) == 0;
  };
  const Case cases[] = {
      {"a new file", "new.gif", [](const std::string&) { return true; }, "",
       [&](const std::string& folder, const Writer& w) {
         const auto found = look(folder + "/new.gif");
         ASSERT_TRUE(found);
         EXPECT_TRUE(S_ISREG(found->mode));
         EXPECT_EQ(found->mode & 0777, 0666 & ~umaskNow);
         EXPECT_EQ(found->head, w.head);
         only(folder, {"new.gif"});
       }},
      {"an existing file", "old.gif",
       [&](const std::string& folder) { return plant(folder + "/old.gif", 0640); }, "",
       [&](const std::string& folder, const Writer& w) {
         const auto found = look(folder + "/old.gif");
         ASSERT_TRUE(found);
         EXPECT_EQ(found->mode & 0777, 0640U);  // its permissions kept
         EXPECT_EQ(found->head, w.head);
         only(folder, {"old.gif"});
       }},
      {"a symbolic link", "link.gif",
       [&](const std::string& folder) {
         return plant(folder + "/real.gif", 0644) &&
                symlink("real.gif", (folder + "/link.gif").c_str()) == 0;
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         EXPECT_TRUE(S_ISLNK(look(folder + "/link.gif")->mode));
         EXPECT_EQ(look(folder + "/real.gif")->head, w.head);
         only(folder, {"link.gif", "real.gif"});
       }},
      {"a named pipe", "fifo.gif",
       [](const std::string& folder) { return mkfifo((folder + "/fifo.gif").c_str(), 0644) == 0; },
       "it is a named pipe (FIFO), not a regular file",
       [&](const std::string& folder, const Writer&) {
         EXPECT_TRUE(S_ISFIFO(look(folder + "/fifo.gif")->mode));
         only(folder, {"fifo.gif"});
       }},
      {"a device node", "null.gif",
       [](const std::string& folder) {
         return mknod((folder + "/null.gif").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       "it is a character device, not a regular file",
       [&](const std::string& folder, const Writer&) {
         EXPECT_TRUE(S_ISCHR(look(folder + "/null.gif")->mode));
         only(folder, {"null.gif"});
       }},
      {"a folder", "sub.gif",
       [](const std::string& folder) { return mkdir((folder + "/sub.gif").c_str(), 0755) == 0; },
       "it is a folder, not a regular file",
       [&](const std::string& folder, const Writer&) {
         EXPECT_TRUE(S_ISDIR(look(folder + "/sub.gif")->mode));
         EXPECT_TRUE(namesIn(folder + "/sub.gif").empty());
         only(folder, {"sub.gif"});
       }},
      {"a full file system", "full/old.gif",
       [&](const std::string& folder) {
         const std::string full = folder + "/full";
         return mkdir(full.c_str(), 0755) == 0 &&
                run("mount -t tmpfs -o size=16k tmpfs '" + full + "' 2>/dev/null") &&
                plant(full + "/old.gif", 0644) &&
                // Filled to the last block (dd ends on the full disk).
                (run("dd if=/dev/zero of='" + full + "/filler' bs=1k 2>/dev/null"), true);
       },
       "the disk is full",
       [&](const std::string& folder, const Writer&) {
         EXPECT_EQ(look(folder + "/full/old.gif")->head, "old ");  // as it was
         only(folder + "/full", {"filler", "old.gif"});
         run("umount '" + folder + "/full'");
       }},
      {"a folder that cannot be written", "ro/new.gif",
       [&](const std::string& folder) {
         const std::string ro = folder + "/ro";
         if (mkdir(ro.c_str(), 0755) != 0) {
           return false;
         }
         // Root writes where permissions say no: a read-only mount then.
         return root ? run("mount -t tmpfs -o ro,size=16k tmpfs '" + ro + "' 2>/dev/null")
                     : chmod(ro.c_str(), 0555) == 0;
       },
       root ? "the file system is read-only" : "no permission to write there",
       [&](const std::string& folder, const Writer&) {
         only(folder + "/ro", {});
         if (root) {
           run("umount '" + folder + "/ro'");
         }
       }},
      {"a missing folder", "missing/new.gif", [](const std::string&) { return true; },
       "the folder does not exist",
       [&](const std::string& folder, const Writer&) { only(folder, {}); }},
      {"a file made read-only", "old.gif",
       [&](const std::string& folder) {
         // A user's own file and folder, the file made read-only by them.
         return plant(folder + "/old.gif", 0444) &&
                (!root || (chown(folder.c_str(), kNobody, kNobody) == 0 &&
                           chown((folder + "/old.gif").c_str(), kNobody, kNobody) == 0));
       },
       "no permission to write this file",
       [&](const std::string& folder, const Writer&) {
         const auto found = look(folder + "/old.gif");
         ASSERT_TRUE(found);
         EXPECT_EQ(found->head, "old ");  // as it was
         EXPECT_EQ(found->mode & 0777, 0444U);
         only(folder, {"old.gif"});
       },
       true},
      {"a file with two names", "old.gif",
       [&](const std::string& folder) {
         return plant(folder + "/old.gif", 0640) &&
                link((folder + "/old.gif").c_str(), (folder + "/other.gif").c_str()) == 0;
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         // Still one file under both names, with the new contents.
         struct stat one {};
         struct stat other {};
         ASSERT_EQ(stat((folder + "/old.gif").c_str(), &one), 0);
         ASSERT_EQ(stat((folder + "/other.gif").c_str(), &other), 0);
         EXPECT_EQ(one.st_ino, other.st_ino);
         EXPECT_EQ(one.st_nlink, 2U);
         EXPECT_EQ(one.st_mode & 0777, 0640U);
         EXPECT_EQ(look(folder + "/other.gif")->head, w.head);
         only(folder, {"old.gif", "other.gif"});
       }},
      {"a file with two names on a full file system", "full/old.gif",
       [&](const std::string& folder) {
         const std::string full = folder + "/full";
         // Empty, so that any new contents need room the disk has not.
         return mkdir(full.c_str(), 0755) == 0 &&
                run("mount -t tmpfs -o size=16k tmpfs '" + full + "' 2>/dev/null") &&
                run(": >'" + full + "/old.gif'") &&
                link((full + "/old.gif").c_str(), (full + "/other.gif").c_str()) == 0 &&
                (run("dd if=/dev/zero of='" + full + "/filler' bs=1k 2>/dev/null"), true);
       },
       "the disk is full",
       [&](const std::string& folder, const Writer&) {
         EXPECT_EQ(look(folder + "/full/old.gif")->head, "");  // as it was
         EXPECT_EQ(look(folder + "/full/other.gif")->head, "");
         only(folder + "/full", {"filler", "old.gif", "other.gif"});
         run("umount '" + folder + "/full'");
       }},
      {"a writable file in a folder that cannot be written", "ro/old.gif",
       [&](const std::string& folder) {
         // The user's file, in a folder they may read but not write in.
         const std::string ro = folder + "/ro";
         return mkdir(ro.c_str(), 0755) == 0 && plant(ro + "/old.gif", 0644) &&
                (!root || chown((ro + "/old.gif").c_str(), kNobody, kNobody) == 0) &&
                chmod(folder.c_str(), 0755) == 0 && chmod(ro.c_str(), 0555) == 0;
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         EXPECT_EQ(look(folder + "/ro/old.gif")->head, w.head);
         EXPECT_EQ(look(folder + "/ro/old.gif")->mode & 0777, 0644U);
         only(folder + "/ro", {"old.gif"});
         chmod((folder + "/ro").c_str(), 0755);
       },
       true},
      {"a name that reads like two others", "a\xef\xbf\xbd.gif",
       [&](const std::string& folder) {
         // Shown alike, as a\uFFFD.gif, by anything that decodes them.
         return plant(folder + "/a\xff.gif", 0644) && plant(folder + "/a\xfe.gif", 0644);
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         // Written under its own bytes; the look-alikes are left alone.
         EXPECT_EQ(look(folder + "/a\xef\xbf\xbd.gif")->head, w.head);
         EXPECT_EQ(look(folder + "/a\xff.gif")->head, "old ");
         EXPECT_EQ(look(folder + "/a\xfe.gif")->head, "old ");
         only(folder, {"a\xef\xbf\xbd.gif", "a\xff.gif", "a\xfe.gif"});
         unlink((folder + "/a\xff.gif").c_str());
         unlink((folder + "/a\xfe.gif").c_str());
       }},
      {"a name that is not UTF-8", "lat\xe9n.gif", [](const std::string&) { return true; }, "",
       [&](const std::string& folder, const Writer& w) {
         EXPECT_EQ(look(folder + "/lat\xe9n.gif")->head, w.head);
         only(folder, {"lat\xe9n.gif"});
         // A name the toolkit cannot decode, it cannot remove either.
         unlink((folder + "/lat\xe9n.gif").c_str());
       }},
  };
  for (const Writer& writer : writers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + " to " + c.what);
      const QTemporaryDir dir;
      const std::string folder = QFile::encodeName(dir.path()).toStdString();
      if (!c.before(folder)) {
        std::printf("skipped: %s to %s (this machine cannot make one)\n", writer.name, c.what);
        continue;
      }
      const std::string path = folder + "/" + c.name;
      const std::string said =
          c.byUser ? asOrdinaryUser([&] { return writer.write(path); }) : writer.write(path);
      if (c.says.empty()) {
        EXPECT_EQ(said, "");
      } else {
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find(c.name), std::string::npos) << said;  // names the file
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;    // in one line
      }
      c.after(folder, writer);
    }
  }
  // The same reasons in the program's own language.
  const QTemporaryDir dir;
  const std::string fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).toStdString();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(PictureFiles::write(image, fifo, Words()).toStdString(),
            "无法写入 " + fifo + "：这是一个命名管道（FIFO），不是普通文件");
}

// A name the dialog lists with a replacement character stands for a file
// whose name is not valid UTF-8. Typed, such a name is written under exactly
// the bytes typed, leaving the look-alike alone; picked from the listing, it
// is the look-alike, replaced only once the user says so; picked where two
// entries read alike, it is refused, since no one can tell which is meant.
TEST_F(WindowExtras, ALookAlikeNameIsReplacedOnlyWhenPickedAndConfirmed) {
  const std::string shown = "a\xef\xbf\xbd.png";  // a\uFFFD.png
  struct Case {
    const char* what;
    std::vector<std::string> before;  // files there, of old contents
    bool pick;                        // picked from the listing, else typed
    QMessageBox::StandardButton answer;
    std::string replaced;  // the file that gets the picture, if any
    const char* says;      // a part of a message the user sees, if any
  };
  const Case cases[] = {
      {"typed", {"a\xff.png"}, false, QMessageBox::NoButton, shown, ""},
      {"picked, replace", {"a\xff.png"}, true, QMessageBox::Yes, "a\xff.png", "已存在"},
      {"picked, keep", {"a\xff.png"}, true, QMessageBox::No, "", "已存在"},
      {"picked, one of two alike",
       {"a\xff.png", "a\xfe.png"},
       true,
       QMessageBox::NoButton,
       "",
       "几个文件都显示为"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    for (const std::string& name : c.before) {
      std::FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fputs("old contents", out);
      std::fclose(out);
    }
    const QString decoded = QFile::decodeName(QByteArray::fromStdString(shown));
    QString said;
    QTimer poll;
    bool answered = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        said = box->text();
        if (QAbstractButton* button = box->button(c.answer)) {
          button->click();
        } else {
          box->accept();  // a message's OK
        }
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr || answered) {
        return;
      }
      answered = true;
      dialog->setDirectory(dir.path());
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      if (c.pick) {
        // What a dialog does when the user picks the entry in its listing:
        // it makes the entry current and shows its name. (Qt's own dialog
        // lists no name that is not valid UTF-8; a desktop's may.)
        const QString entry = dir.filePath(decoded);
        dialog->selectFile(entry);
        Q_EMIT dialog->currentChanged(entry);
      } else {
        edit->clear();
        // Typed one character at a time (the test's key table knows no
        // replacement character).
        for (const QChar ch : decoded) {
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
          QApplication::sendEvent(edit, &press);
        }
      }
      ASSERT_EQ(edit->text(), decoded);
      static_cast<QDialog*>(dialog)->accept();  // public in QDialog
    });
    poll.start(5);
    window.activateWindow();  // back from the last case's dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    key(Qt::Key_S, Qt::ControlModifier);
    poll.stop();
    std::set<std::string> expected(c.before.begin(), c.before.end());
    if (!c.replaced.empty()) {
      expected.insert(c.replaced);
    }
    EXPECT_EQ(namesIn(folder), expected);
    for (const std::string& name : expected) {
      EXPECT_EQ(look(folder + "/" + name)->head, name == c.replaced ? "\x89PNG" : "old ") << name;
    }
    if (*c.says == '\0') {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    } else {
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }
    // Names the toolkit cannot decode, it cannot remove either.
    for (const std::string& name : expected) {
      unlink((folder + "/" + name).c_str());
    }
  }
}

TEST(WindowRecording, ARecordingIsTheFigureAtThePaceFrameByFrameEndingOnThePicture) {
  const QTemporaryDir folder;
  const std::string file = folder.filePath(QStringLiteral("radiating.webp")).toStdString();
  ASSERT_EQ(recordFigures({FigureId::Radiating}, file), "");

  QFile in(QString::fromStdString(file));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size())};
  WebPAnimDecoderOptions options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_BGRA;  // QImage's ARGB32 in memory
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  WebPAnimInfo info;
  ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(QSize(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height)),
            QSize(800, 550));
  // 381321 points, three pen widths and a circle, 5000 operations a frame
  // at 150000 a second and 30 frames a second, after the frame before the
  // first operation.
  const int operations = 381321 + 4;
  EXPECT_EQ(static_cast<int>(info.frame_count), 1 + (operations + 4999) / 5000);
  std::vector<int> timestamps;
  QImage last;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &pixels, &timestamp));
    timestamps.push_back(timestamp);
    last = QImage(pixels, static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height),
                  QImage::Format_ARGB32)
               .copy();
  }
  WebPAnimDecoderDelete(decoder);
  ASSERT_GE(timestamps.size(), 3U);
  // A frame's timestamp is when it ends: every frame shows for 1/30 s.
  EXPECT_EQ(timestamps[0], 33);
  EXPECT_EQ(timestamps[1], 67);
  EXPECT_EQ(timestamps[2], 100);
  // The finished picture holds two seconds before the animation starts
  // again.
  const int lastStart = (static_cast<int>(timestamps.size() - 1) * 1000 + 15) / 30;
  EXPECT_EQ(timestamps.back(), lastStart + 2000);

  // The last frame is the picture saved after the figure, pixel for pixel.
  Form1 window({.opsPerSecond = 0});
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  click(window, "CmdWsyg");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(window); }, 20000));
  EXPECT_EQ(last.convertToFormat(QImage::Format_RGB32),
            window.picture().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace handdraw

namespace handdraw {
namespace {

// What the window's controls show and say: the session's PlayerView, to
// the letter.
void expectControlsShow(const Form1& window) {
  const auto* controls = window.findChild<PlayerControls*>();
  const PlayerView view(window.session());
  EXPECT_EQ(controls->playButton()->accessibleName().toStdString(), view.playLabel);
  EXPECT_EQ(controls->timeLabel()->text().toStdString(),
            view.speed.empty() ? view.time : view.time + "  " + view.speed);
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(controls->seekBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->role(), QAccessible::Slider);
  EXPECT_EQ(bar->text(QAccessible::Value).toStdString(), view.spoken);
}

// The player's controls: hidden in the window as described, shown by the
// timeline's commands over the bottom of the photograph, seeking by the bar
// and its keys, spoken as time and chapter, and showing a command that
// waits for play.
TEST_F(WindowExtras, ThePlayersControlsShowWhenUsedAndSeekWhereTheBarIsPressed) {
  auto* controls = window.findChild<PlayerControls*>();
  ASSERT_NE(controls, nullptr);
  SeekBar* bar = controls->seekBar();
  EXPECT_FALSE(controls->isVisible());  // the window as described
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  EXPECT_FALSE(controls->isVisible());
  const std::int64_t end = window.session().transport().end();
  key(Qt::Key_T);
  ASSERT_TRUE(controls->isVisible());
  // Over the bottom of the 800 x 422 photograph.
  EXPECT_EQ(controls->geometry(),
            QRect(0, 422 - PlayerControls::kHeightPixels, 800, PlayerControls::kHeightPixels));
  // The sun's 381 321 points and its few other operations: two seconds
  // and a half at 150 000 a second, shown in whole seconds.
  EXPECT_EQ(controls->timeLabel()->text(), QStringLiteral("0:02 / 0:02"));
  expectControlsShow(window);
  // A drag: many moves, one seek, to where the pointer ends.
  const int y = bar->height() / 2;
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 4, y));
  for (int x = bar->width() / 2 - 100; x <= bar->width() / 2; x += 2) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  }
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, y));
  QTest::qWait(20);
  // Where the pointer ended, to a pixel of the bar.
  EXPECT_NEAR(static_cast<double>(window.session().transport().shown()),
              static_cast<double>(bar->momentAt(bar->width() / 2)),
              static_cast<double>(end) / bar->width() + 1);
  EXPECT_NEAR(static_cast<double>(window.session().transport().shown()), end / 2.0, end / 50.0);
  EXPECT_TRUE(window.session().paused());
  expectControlsShow(window);
  // The window's keys: home, a second of media time on, the next chapter.
  key(Qt::Key_Home);
  EXPECT_EQ(window.session().transport().shown(), 0);
  EXPECT_EQ(window.session().layer().drawnPixelCount(), 0);
  key(Qt::Key_Right);
  EXPECT_EQ(window.session().transport().shown(), 150000);
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(window.session().transport().shown(), end);
  // The bar's own keys when it has the focus: End is the end, not Finish.
  bar->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Home);
  QTest::qWait(20);
  EXPECT_EQ(window.session().transport().shown(), 0);
  key(Qt::Key_End);
  QTest::qWait(20);
  EXPECT_EQ(window.session().transport().shown(), end);
  key(Qt::Key_Left);
  QTest::qWait(20);
  EXPECT_EQ(window.session().transport().shown(), end - 150000);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Value),
            QStringLiteral("第 1 秒，共 2 秒，外射阳光"));
  // Paused, they stay; a button pressed now waits for play, and both the
  // play button and the spoken line say so.
  key(Qt::Key_T);
  EXPECT_TRUE(controls->isVisible());
  EXPECT_FALSE(PlayerView(window.session()).waits);  // nothing asked yet
  EXPECT_TRUE(controls->playButton()->styleSheet().isEmpty());
  click(window, "CmdSmyg");
  EXPECT_EQ(window.session().state(), Session::State::Paused);
  EXPECT_TRUE(PlayerView(window.session()).waits);
  EXPECT_FALSE(controls->playButton()->styleSheet().isEmpty());
  EXPECT_TRUE(
      window.accessibleDescription().startsWith(QStringLiteral("画笔已暂停：“扫描阳光”在等待")));
  expectControlsShow(window);
  // Played on: the sun is finished, then the scanning sun drawn.
  controls->playButton()->click();
  EXPECT_FALSE(window.session().paused());
  EXPECT_TRUE(controls->playButton()->styleSheet().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.session().drawing(); }, 5000));
  EXPECT_EQ(window.session().history().back(), Command::Scanning);
  // At another speed the speed is shown beside the time.
  key(Qt::Key_Plus);
  expectControlsShow(window);
  EXPECT_TRUE(controls->timeLabel()->text().endsWith(QStringLiteral("2×")));
}

// The Qt shells' driver follows the one field: frames while the change
// wants the next display frame, one timer for a later time, else nothing.
TEST(FrameDriver, FollowsWhenTheChangeWantsTheNextFrame) {
  int frames = 0;
  FrameDriver driver([&] { ++frames; });
  Session::Change change;
  change.nextFrame = Session::Clock::duration::zero();
  driver.follow(change);
  EXPECT_TRUE(driver.framing());
  EXPECT_FALSE(driver.waking());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= 3; }, 5000));
  change.nextFrame = std::chrono::milliseconds(40);
  driver.follow(change);
  EXPECT_FALSE(driver.framing());
  EXPECT_TRUE(driver.waking());
  const int before = frames;
  EXPECT_TRUE(QTest::qWaitFor([&] { return frames == before + 1; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(frames, before + 1);  // once, not a frame rate
  change.nextFrame = std::nullopt;
  driver.follow(change);
  EXPECT_FALSE(driver.framing());
  EXPECT_FALSE(driver.waking());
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

// Answers "Save animation"'s dialogs as they come: the choices (set by
// `choose`), the file dialog (the path), and the progress (cancelled when
// asked); keeps what the last message box said.
class AnimationSaveAnswerer {
 public:
  AnimationSaveAnswerer(QString path, std::function<void(AnimationDialog&)> choose,
                        bool cancel = false)
      : path_(std::move(path)), choose_(std::move(choose)), cancel_(cancel) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* choices = qobject_cast<AnimationDialog*>(modal)) {
        says_ = choices->findChild<QLabel*>(QStringLiteral("says"))->text();
        choose_(*choices);
        choices->accept();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        dialog->selectFile(path_);
        // Later, so that the dialog's own "replace it?" is answered here.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      } else if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
        progressShown_ = true;
        if (cancel_) {
          progress->cancel();
        }
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* replace = box->button(QMessageBox::Yes)) {
          replace->click();  // the file dialog's "replace it?"
        } else {
          told_ = box->text();
          box->close();
        }
      }
    });
    poll_.start(5);
  }
  // What the choices said they would record; what a message box said.
  [[nodiscard]] const QString& says() const { return says_; }
  [[nodiscard]] const QString& told() const { return told_; }
  [[nodiscard]] bool progressShown() const { return progressShown_; }

 private:
  QTimer poll_;
  QString path_;
  std::function<void(AnimationDialog&)> choose_;
  bool cancel_;
  QString says_;
  QString told_;
  bool progressShown_ = false;
};

QByteArray contentsOf(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST_F(WindowExtras, CtrlShiftSAsksWhatAndWhereAndSavesWhatRecordSavesInEachFormat) {
  click(window, "CmdMysght");
  key(Qt::Key_End);
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  const QTemporaryDir folder;
  for (const char* ending : {"webp", "gif", "mp4"}) {
    SCOPED_TRACE(ending);
    const QString file = folder.filePath(QStringLiteral("both.") + QLatin1String(ending));
    const AnimationSaveAnswerer answerer(file, [](AnimationDialog&) {});
    // The window active again after the message box before.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.told().isEmpty(); }, 20000));
    EXPECT_EQ(answerer.says(), QString::fromUtf8("录制 “模拟手工画图”、“外射阳光”"));
    // Says where the file went.
    EXPECT_EQ(answerer.told(), QString::fromUtf8("动画已保存：") + file);
    const QString recorded = folder.filePath(QStringLiteral("recorded.") + QLatin1String(ending));
    ASSERT_EQ(recordFigures({FigureId::Sketch, FigureId::Radiating}, recorded.toStdString()), "");
    const QByteArray saved = contentsOf(file);
    EXPECT_GT(saved.size(), 1000);
    EXPECT_TRUE(saved == contentsOf(recorded));
  }
}

TEST_F(WindowExtras, TheAnimationsChoicesAreRecordsAndCancelWritesNothing) {
  click(window, "CmdMysght");
  key(Qt::Key_End);
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  // The timeline's start: the figure it shows is the sketch.
  key(Qt::Key_Home);
  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("sketch.gif"));
  {
    QStringList said;
    const AnimationSaveAnswerer answerer(file, [&said](AnimationDialog& dialog) {
      const auto parts = dialog.findChildren<QRadioButton*>();
      const auto* says = dialog.findChild<QLabel*>(QStringLiteral("says"));
      for (QRadioButton* part : parts) {
        part->click();
        said << says->text();
      }
      parts[1]->click();                                         // the figure shown
      dialog.findChildren<QComboBox*>()[0]->setCurrentIndex(1);  // twice the size
      dialog.findChild<QDoubleSpinBox*>()->setValue(0.5);
      dialog.findChild<QCheckBox*>()->setChecked(true);
    });
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.told().isEmpty(); }, 20000));
    EXPECT_EQ(said, (QStringList{QString::fromUtf8("录制 “模拟手工画图”、“外射阳光”"),
                                 QString::fromUtf8("录制 “模拟手工画图”"),
                                 // from the start: the whole of both
                                 QString::fromUtf8("录制 “模拟手工画图”、“外射阳光”")}));
  }
  AnimationRecorder::Choices choices;
  choices.figures = {FigureId::Sketch};
  choices.holdMs = 500;
  choices.once = true;
  const QString recorded = folder.filePath(QStringLiteral("recorded.gif"));
  ASSERT_EQ(recordAnimation(choices, 2, recorded.toStdString()), "");
  EXPECT_TRUE(contentsOf(file) == contentsOf(recorded));

  // A long export shows its progress after half a second; cancelled, it
  // writes nothing and leaves the file there as it was. (The window
  // active again after the message box, for its keys.)
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  click(window, "CmdSmyg");
  key(Qt::Key_End);
  const QString old = folder.filePath(QStringLiteral("old.gif"));
  {
    QFile out(old);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("old contents");
  }
  const AnimationSaveAnswerer answerer(
      old,
      [](AnimationDialog& dialog) {
        dialog.findChildren<QRadioButton*>()[0]->click();
        dialog.findChildren<QComboBox*>()[0]->setCurrentIndex(2);  // three times the size
        dialog.findChild<QDoubleSpinBox*>()->setValue(2);
        dialog.findChild<QCheckBox*>()->setChecked(false);
      },
      true);
  QTimer::singleShot(0, &window,
                     [this] { key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.progressShown(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 20000));
  QTest::qWait(100);
  EXPECT_EQ(answerer.told(), QString());
  EXPECT_EQ(contentsOf(old), QByteArray("old contents"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("old.gif"), QStringLiteral("recorded.gif"),
                         QStringLiteral("sketch.gif")}));
}

// 退出 or the close box while an animation saves cancels the export and ends
// the program at once, not when the export would have finished: the file it
// would replace stays as it was, and nothing new appears beside it.
TEST(WindowExport, ExitOrCloseWhileAnAnimationSavesCancelsItAndEndsAtOnce) {
  struct Case {
    const char* what;
    bool byClose;
  };
  for (const Case& c : {Case{"退出", false}, Case{"close request", true}}) {
    SCOPED_TRACE(c.what);
    Form1 window({.opsPerSecond = 0});  // each figure drawn in one go
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* button : {"CmdMysght", "CmdWsyg", "CmdSmyg"}) {
      click(window, button);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.session().state() == Session::State::Idle; }, 5000));
    const QTemporaryDir folder;
    const QString old = folder.filePath(QStringLiteral("old.webp"));
    {
      QFile out(old);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write("old contents");
    }
    // All three figures three times the size: many seconds of work.
    const AnimationSaveAnswerer answerer(old, [](AnimationDialog& dialog) {
      dialog.findChildren<QRadioButton*>()[0]->click();
      dialog.findChildren<QComboBox*>()[0]->setCurrentIndex(2);
    });
    QElapsedTimer sinceExit;
    std::optional<testing::Later> exit;
    testing::Later start(0, [&] {
      QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      // Within the first half second, before the progress shows.
      exit.emplace(100, [&] {
        sinceExit.start();
        if (c.byClose) {
          window.close();
        } else {
          click(window, "CmdExit");
        }
      });
    });
    EXPECT_EQ(testing::runUntilExit(60000), 0);
    ASSERT_TRUE(sinceExit.isValid());
    EXPECT_LT(sinceExit.elapsed(), 5000) << "ended when the export would have";
    EXPECT_EQ(contentsOf(old), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("old.webp")});
    EXPECT_EQ(answerer.told(), QString());
  }
}

}  // namespace
}  // namespace handdraw
