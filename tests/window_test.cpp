// The window as described, driven the way a user drives it: real key presses
// and clicks through QTest, on the offscreen platform.

#include "tests/window_fixtures.hpp"

namespace handdraw {
namespace {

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
  enum class Way : std::uint8_t { Button, Close, CtrlQ };
  struct Case {
    const char* what;
    Way way;
  };
  for (const Case& c :
       {Case{"退出", Way::Button}, Case{"close request", Way::Close}, Case{"Ctrl+Q", Way::CtrlQ}}) {
    SCOPED_TRACE(c.what);
    Form1 window({.opsPerSecond = 1'000'000});
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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
        switch (c.way) {
          case Way::Close:
            EXPECT_FALSE(window.close());  // refused for now, carried out later
            break;
          case Way::Button:
            click("CmdExit");
            break;
          case Way::CtrlQ:
            QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
            break;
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

// The Qt faces' driver follows the one field: frames while the change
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

}  // namespace
}  // namespace handdraw
