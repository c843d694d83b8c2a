// The window's keys and extras beyond the described program: the pace,
// pause, full screen and fit, the menus and what screen readers hear.

#include "tests/window_fixtures.hpp"

namespace handdraw {
namespace {

TEST_F(WindowExtras, PlusMinusAndZeroSteerThePace) {
  key(Qt::Key_Plus);
  EXPECT_EQ(window.session().opsPerSecond(), 300000);
  key(Qt::Key_Minus);
  key(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(window.session().opsPerSecond(), 75000);
  key(Qt::Key_0);
  EXPECT_EQ(window.session().opsPerSecond(), 150000);
}

TEST_F(WindowExtras, PAndKPauseAndResumePeriodStepsEndFinishesEscDropsWhatWaits) {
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
  key(Qt::Key_K);  // and K, as in a browser's player
  EXPECT_TRUE(window.session().paused());
  key(Qt::Key_K);
  EXPECT_FALSE(window.session().paused());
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

}  // namespace
}  // namespace handdraw
