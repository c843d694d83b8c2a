// The session both faces share: the drawing layer's size, the state the user
// sees and its changes, the report of a run-time error, and what changed on
// the layer, driven by a clock the test turns.

#include "core/session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/player_view.hpp"
#include "core/program_name.hpp"
#include "surface/colour.hpp"
#include "tests/fault_injection.hpp"

namespace handdraw {
namespace {

using namespace std::chrono_literals;
using State = Session::State;

// A clock that moves only when the test says so.
struct TestClock {
  Session::Clock::time_point now = Session::Clock::time_point{} + 1h;
  std::function<Session::Clock::time_point()> reader() {
    return [this] { return now; };
  }
};

// Runs frames until the figures are drawn; the state changes seen, in order.
std::vector<State> framesUntilDone(Session& session, TestClock& clock) {
  std::vector<State> seen;
  for (int frame = 0; session.drawing() && frame < 100000; ++frame) {
    clock.now += 16ms;
    if (const auto state = session.frame().state) {
      seen.push_back(*state);
    }
  }
  return seen;
}

TEST(Session, TheLayerCoversWhatAFigureCanReachAtTheDeviceRatio) {
  struct Case {
    std::int32_t width, height;  // the window, device pixels
    double ratio;
    std::int32_t layerWidth, layerHeight;
  };
  // The figures reach 12000 x 8250 twips: 800 x 550 pixels at 15 twips each.
  const Case cases[] = {
      {312, 213, 1.0, 312, 213},      // the opening window: all of it
      {820, 560, 1.0, 800, 550},      // larger than the reach: the reach
      {5000, 300, 1.0, 800, 300},     // each side on its own
      {1640, 1120, 2.0, 1600, 1100},  // twice the device pixels
      {1230, 840, 1.5, 1200, 825},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.ratio));
    Session session;
    session.fitWindow(c.width, c.height, c.ratio);
    EXPECT_EQ(session.layer().width(), c.layerWidth);
    EXPECT_EQ(session.layer().height(), c.layerHeight);
    EXPECT_EQ(session.layer().ratio(), c.ratio);
  }
}

// The state the faces show (the busy cursor among it) changes on every
// command, the second figure in a row as much as the first.
TEST(Session, EachCommandBringsItsOwnStateChanges) {
  TestClock clock;
  Session session({.opsPerSecond = 10'000'000, .clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  EXPECT_EQ(session.state(), State::Idle);
  EXPECT_FALSE(session.takeChange().state);  // nothing changed yet
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first figure" : "second figure");
    EXPECT_EQ(session.press(Command::Sketch).state, State::Busy);
    EXPECT_FALSE(session.press(Command::Clear).state);  // waits; still busy
    EXPECT_EQ(framesUntilDone(session, clock), std::vector<State>{State::Idle});
    EXPECT_EQ(session.layer().drawnPixelCount(), 0);  // the clear came last
  }
  EXPECT_FALSE(session.press(Command::Clear).state);  // done at once: never busy
  EXPECT_EQ(session.press(Command::Exit).state, State::Ended);
  EXPECT_EQ(session.state(), State::Ended);
  EXPECT_TRUE(session.errorMessage().empty());
}

TEST(Session, ARunTimeErrorEndsTheSessionWithItsReport) {
  Session session({.opsPerSecond = 0, .wrapLayer = testing::failingAt(3 + 5000, -7)});
  session.fitWindow(820, 560, 1.0);
  EXPECT_EQ(session.press(Command::Radiating).state, State::Busy);
  const Session::Change change = session.frame();
  EXPECT_EQ(change.state, State::EndedByError);
  EXPECT_FALSE(change.dirty.empty());                         // what was drawn before it shows
  EXPECT_EQ(session.layer().colourAt(533, 66), QBColor(12));  // the sun core
  EXPECT_EQ(programName(), "模拟手工画图");
  EXPECT_EQ(session.errorMessage(), "运行时错误 '7':\n\n" + RuntimeError::of(7).text());
  EXPECT_FALSE(session.press(Command::Sketch).state);  // nothing runs any more
}

TEST(Session, AFrameDrawsWhatThePaceAllowsAndReportsWhereItDrew) {
  TestClock clock;
  Session session({.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  clock.now += 16ms;
  const Session::Change change = session.frame();
  EXPECT_EQ(session.figureOperations(), 2400);  // 150000 a second
  // The sun core, 33 pixels across about (533.3, 66.7), and the start of the
  // ring are in the changed part.
  EXPECT_LE(change.dirty.x, 517);
  EXPECT_LE(change.dirty.y, 50);
  EXPECT_GE(change.dirty.x + change.dirty.width, 550);
  EXPECT_GE(change.dirty.y + change.dirty.height, 83);
  EXPECT_TRUE(session.takeChange().dirty.empty());  // taken once
}

TEST(Session, ANewRatioStartsTheLayerAfreshAndShowsAllOfIt) {
  Session session({.opsPerSecond = 0});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  session.frame();
  ASSERT_GT(session.layer().drawnPixelCount(), 0);
  session.fitWindow(820, 560, 1.0);  // the same: the drawing stays
  EXPECT_GT(session.layer().drawnPixelCount(), 0);
  const Session::Change change = session.fitWindow(1640, 1120, 2.0);
  EXPECT_EQ(session.layer().drawnPixelCount(), 0);
  EXPECT_EQ(change.dirty, (PixelRect{0, 0, 1600, 1100}));
}

TEST(Session, AFaceThatKeepsItsPixelsKeepsTheDrawingsAtANewRatio) {
  Session session({.opsPerSecond = 0});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  session.frame();
  const std::int64_t drawn = session.layer().drawnPixelCount();
  ASSERT_GT(drawn, 1000);
  session.takeChange();
  const Session::Change change =
      session.fitWindow(1640, 1120, 2.0, Session::AtNewRatio::KeepDrawings);
  // Every mark, four times the device pixels, shown again whole.
  EXPECT_EQ(session.layer().drawnPixelCount(), 4 * drawn);
  EXPECT_EQ(change.dirty, (PixelRect{0, 0, 1600, 1100}));
  session.fitWindow(820, 560, 1.0, Session::AtNewRatio::KeepDrawings);
  EXPECT_EQ(session.layer().drawnPixelCount(), drawn);
  // New marks go on at the new ratio, over the kept ones.
  session.press(Command::Scanning);
  session.frame();
  EXPECT_GT(session.layer().drawnPixelCount(), drawn);
}

TEST(Session, LostPixelsLoseTheirDrawingsOnly) {
  Session session({.opsPerSecond = 0});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  session.frame();
  session.pixelsLost({500, 0, 34, 67});  // the sun's upper left quarter
  EXPECT_FALSE(session.layer().colourAt(520, 60));
  EXPECT_EQ(session.layer().colourAt(540, 70), QBColor(12));
}

// Each step doubles or halves the pace, within 1/8 to 64 times 150000.
TEST(SessionPen, PaceStepsDoubleAndHalveWithinTheirBounds) {
  Session session;
  const auto pace = [&] { return session.opsPerSecond(); };
  EXPECT_EQ(pace(), 150000);
  session.run(ui::Extra::Slower);
  EXPECT_EQ(pace(), 75000);
  session.run(ui::Extra::Slower);
  session.run(ui::Extra::Slower);
  EXPECT_EQ(pace(), 18750);
  session.run(ui::Extra::Slower);  // the slowest already
  EXPECT_EQ(pace(), 18750);
  session.run(ui::Extra::DescribedPace);
  EXPECT_EQ(pace(), 150000);
  for (int i = 0; i < 6; ++i) {
    session.run(ui::Extra::Faster);
  }
  EXPECT_EQ(pace(), 9'600'000);
  session.run(ui::Extra::Faster);  // the fastest already
  EXPECT_EQ(pace(), 9'600'000);
}

TEST(SessionPen, APausedPenDrawsOnlyItsStepsAndGoesOnWhereItStopped) {
  TestClock clock;
  Session session({.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Scanning);
  clock.now += 16ms;
  session.frame();
  EXPECT_EQ(session.figureOperations(), 2400);
  session.run(ui::Extra::Pause);
  clock.now += 3s;
  session.frame();
  EXPECT_EQ(session.figureOperations(), 2400);  // paused: nothing by the clock
  session.run(ui::Extra::Step);
  EXPECT_EQ(session.figureOperations(), 2400 + 2500);  // one frame's worth
  clock.now += 500ms;
  session.run(ui::Extra::Pause);
  clock.now += 16ms;
  session.frame();
  EXPECT_EQ(session.figureOperations(), 4900 + 2400);  // the pause is not made up
}

TEST(SessionPen, ExitLiftsThePauseAndDropsNothingButWhatWaits) {
  TestClock clock;
  Session session({.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  session.press(Command::Clear);
  session.press(Command::Sketch);
  session.run(ui::Extra::DropWaiting);  // the clear and the sketch
  session.run(ui::Extra::Pause);
  session.press(Command::Exit);
  EXPECT_FALSE(session.paused());
  EXPECT_EQ(framesUntilDone(session, clock).back(), State::Ended);
  EXPECT_EQ(session.history(), (std::vector<Command>{Command::Radiating, Command::Exit}));
  // Exit is never dropped.
  Session waiting({.clock = clock.reader()});
  waiting.press(Command::Scanning);
  waiting.press(Command::Exit);
  waiting.run(ui::Extra::DropWaiting);
  waiting.run(ui::Extra::Finish);
  EXPECT_EQ(waiting.state(), State::Ended);
}

// A close never waits longer than the figure under way takes at the
// described pace: slower, the figure is finished at once and the program
// ends; at the described pace and faster, Exit waits its turn. What waits
// behind the figure is dropped either way, and the figure is whole.
TEST(SessionPen, ExitAtASlowPaceFinishesTheFigureAtOnce) {
  struct Case {
    std::int64_t opsPerSecond;
    bool endsAtOnce;
  };
  const Case cases[] = {{1, true},       {18750, true},   {149999, true},
                        {150000, false}, {300000, false}, {9600000, false}};
  Session whole({.opsPerSecond = 0});
  whole.fitWindow(820, 560, 1.0);
  whole.press(Command::Sketch);
  whole.run(ui::Extra::Finish);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opsPerSecond);
    TestClock clock;
    Session session({.opsPerSecond = c.opsPerSecond, .clock = clock.reader()});
    session.fitWindow(820, 560, 1.0);
    session.press(Command::Sketch);
    session.press(Command::Radiating);  // waits, and is dropped by Exit
    clock.now += 16ms;
    session.frame();
    session.run(ui::Extra::Pause);
    const Session::Change change = session.press(Command::Exit);
    if (c.endsAtOnce) {
      EXPECT_EQ(change.state, State::Ended);
    } else {
      EXPECT_EQ(session.state(), State::Busy);
      EXPECT_FALSE(session.paused());
      EXPECT_EQ(framesUntilDone(session, clock).back(), State::Ended);
    }
    EXPECT_EQ(session.history(), (std::vector<Command>{Command::Sketch, Command::Exit}));
    const RasterSurface& layer = session.layer();
    EXPECT_TRUE(std::equal(layer.bits(), layer.bits() + layer.width() * layer.height(),
                           whole.layer().bits()));
  }
}

// Whatever the user does to the pen while figures are drawn (every key of
// the pen and of the timeline: paces, pauses, steps, finishing at once,
// seeks, chapters, replays), the figures make exactly their own operations,
// in order, once each: the record holds them, and the picture at the end is
// theirs.
TEST(SessionPen, NoKeyLosesRepeatsOrReordersAnOperation) {
  const ui::Extra keys[] = {
      ui::Extra::Faster,     ui::Extra::Slower,        ui::Extra::DescribedPace,
      ui::Extra::Pause,      ui::Extra::Step,          ui::Extra::Finish,
      ui::Extra::SeekBack,   ui::Extra::SeekForward,   ui::Extra::PreviousFigure,
      ui::Extra::NextFigure, ui::Extra::TimelineStart, ui::Extra::Replay,
  };
  std::mt19937 rng(20261213);
  TestClock clock;
  Session session({.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  session.press(Command::Sketch);
  session.press(Command::Scanning);
  std::vector<int> used(std::size(keys));
  for (int frame = 0; session.state() != Session::State::Idle && frame < 400000; ++frame) {
    if (rng() % 12 == 0) {
      const std::size_t k = rng() % std::size(keys);
      // Finish rarely, or the figures are over before the keys are tried.
      if (keys[k] != ui::Extra::Finish || rng() % 4 == 0) {
        session.run(keys[k]);
        ++used[k];
      }
    }
    if (session.paused() && rng() % 20 == 0) {
      session.run(ui::Extra::Pause);
    }
    clock.now += 16ms;
    session.frame();
  }
  ASSERT_EQ(session.state(), Session::State::Idle);
  EXPECT_EQ(std::count(used.begin(), used.end(), 0), 0) << "every key was pressed";
  std::vector<DrawOp> expected;
  for (const FigureId id : {FigureId::Radiating, FigureId::Sketch, FigureId::Scanning}) {
    const std::vector<DrawOp> ops = testing::record(makeFigure(id));
    expected.insert(expected.end(), ops.begin(), ops.end());
  }
  testing::RecordingSurface recorded;
  const Record& record = session.transport().record();
  EXPECT_EQ(record.draw(recorded, 0, record.end()), kOk);
  EXPECT_EQ(recorded.ops.size(), expected.size());
  EXPECT_TRUE(recorded.ops == expected);
  // And the picture: that of the same figures drawn without a key.
  Session plain({.opsPerSecond = 0});
  plain.fitWindow(820, 560, 1.0);
  for (const Command c : {Command::Radiating, Command::Sketch, Command::Scanning}) {
    plain.press(c);
    plain.run(ui::Extra::Finish);
  }
  EXPECT_EQ(session.transport().shown(), plain.transport().end());
  EXPECT_TRUE(
      std::equal(session.layer().bits(), session.layer().bits() + 800 * 550, plain.layer().bits()));
}

// What screen readers are told: the news of each change of state, and what
// the picture shows since the last clear.
TEST(SessionWords, ChangesAreAnnouncedAndThePictureDescribed) {
  TestClock clock;
  Session session({.opsPerSecond = 10'000'000, .clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  EXPECT_EQ(describePicture(session), "风景照片");
  EXPECT_EQ(session.press(Command::Radiating).announcement, "开始画图");
  EXPECT_EQ(session.press(Command::Scanning).announcement, "");  // still busy
  Session::Change last;
  while (session.drawing()) {
    clock.now += 16ms;
    if (const Session::Change change = session.frame(); change.state) {
      last = change;
    }
  }
  EXPECT_EQ(last.announcement, "画完了");
  EXPECT_EQ(describePicture(session), "风景照片，上面画着：外射阳光、扫描阳光");
  // At the end of the drawing, P is a replay, as in a player: from the
  // start, drawing ("the pen goes on").
  EXPECT_EQ(session.run(ui::Extra::Pause).announcement, "画笔继续");
  EXPECT_EQ(session.transport().shown(), 0);
  EXPECT_TRUE(session.penMoves());
  // The extras say what they did; those of the face, and those with
  // nothing to say, say nothing.
  const std::pair<ui::Extra, std::string> said[] = {
      {ui::Extra::Pause, "画笔暂停"},
      {ui::Extra::Pause, "画笔继续"},
      {ui::Extra::Slower, "画笔速度：每秒 5000000 点"},
      {ui::Extra::Faster, "画笔速度：每秒 9600000 点"},  // 64 times the described pace
      {ui::Extra::DescribedPace, "画笔速度：每秒 150000 点"},
      {ui::Extra::Step, ""},
      {ui::Extra::Finish, ""},
      {ui::Extra::DropWaiting, ""},
      {ui::Extra::Save, ""},
      {ui::Extra::Keys, ""},
  };
  for (const auto& [extra, words] : said) {
    EXPECT_EQ(session.run(extra).announcement, words);
  }
  session.seek(session.transport().end());  // the replay, to its end
  session.press(Command::Clear);
  EXPECT_EQ(describePicture(session), "风景照片");
  EXPECT_EQ(session.press(Command::Exit).announcement, "程序已结束");
}

}  // namespace
}  // namespace handdraw
