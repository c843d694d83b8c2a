// The player's controls in the window: when they show, what they say and
// where the bar seeks.

#include "tests/window_fixtures.hpp"

namespace handdraw {
namespace {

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

// As in a video player, a seek keeps the play state: Home while the pen
// draws goes on drawing from the start; paused, it stays paused.
TEST_F(WindowExtras, ASeekWhileThePenDrawsGoesOnDrawingFromThere) {
  click(window, "CmdWsyg");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.session().transport().shown() > 20000; }, 5000));
  key(Qt::Key_Home);
  EXPECT_FALSE(window.session().paused());
  const std::int64_t landed = window.session().transport().shown();
  EXPECT_LT(landed, 20000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.session().transport().shown() > landed; }, 5000));
  key(Qt::Key_P);
  key(Qt::Key_Home);
  EXPECT_TRUE(window.session().paused());
  EXPECT_EQ(window.session().transport().shown(), 0);
}

// Each figure's tick stands out from the track on both sides of the moment
// shown: at least 3:1 against the played part and the unplayed one.
TEST_F(WindowExtras, ChapterTicksStandOutFromThePlayedAndUnplayedTrack) {
  for (const char* button : {"CmdMysght", "CmdWsyg", "CmdSmyg"}) {
    click(window, button);
    key(Qt::Key_End);
  }
  const std::vector<PlayerView::Chapter> chapters = PlayerView(window.session()).chapters;
  ASSERT_EQ(chapters.size(), 3U);
  // Between the second figure's start and the third's.
  key(Qt::Key_T);
  SeekBar* bar = window.findChild<PlayerControls*>()->seekBar();
  key(Qt::Key_Home);
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Right);
  ASSERT_GT(window.session().transport().shown(), chapters[1].start);
  ASSERT_LT(window.session().transport().shown(), chapters[2].start);
  QTest::qWait(50);
  const QImage image = window.grab(QRect(bar->mapTo(&window, QPoint(0, 0)), bar->size())).toImage();
  const auto luminance = [](QRgb c) {
    const auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
  };
  const auto contrast = [&](QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  const double ratio = image.devicePixelRatio();
  const int y = static_cast<int>(bar->height() / 2 * ratio);
  for (const std::size_t i : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(i == 1 ? "on the played part" : "on the unplayed part");
    int x = 0;
    while (x < bar->width() && bar->momentAt(x) < chapters[i].start) {
      ++x;
    }
    // The tick's darkest pixel near there, and the track beyond its edge.
    QRgb tick = image.pixel(static_cast<int>(x * ratio), y);
    for (int dx = -2; dx <= 2; ++dx) {
      const QRgb c = image.pixel(static_cast<int>((x + dx) * ratio), y);
      tick = luminance(c) < luminance(tick) ? c : tick;
    }
    for (const int side : {-6, 6}) {
      const QRgb track = image.pixel(static_cast<int>((x + side) * ratio), y);
      EXPECT_GE(contrast(tick, track), 3.0) << side;
    }
  }
}

}  // namespace
}  // namespace handdraw
