// The session both faces share: the drawing layer's size, the state the user
// sees and its changes, the report of a run-time error, and what changed on
// the layer, driven by a clock the test turns.

#include "session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fault_injection.hpp"
#include "surface/colour.hpp"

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

// The state the shells show (the busy cursor among it) changes on every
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
  EXPECT_EQ(Session::programName(), "模拟手工画图");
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
  session.fitWindow(1640, 1120, 2.0);
  EXPECT_EQ(session.layer().drawnPixelCount(), 0);
  const Session::Change change = session.takeChange();
  EXPECT_EQ(change.dirty, (PixelRect{0, 0, 1600, 1100}));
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

}  // namespace
}  // namespace handdraw
