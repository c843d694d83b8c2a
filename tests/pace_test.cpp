#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "core/pen_pace.hpp"

namespace handdraw {
namespace {

using namespace std::chrono_literals;

// Late frames catch up what the clock says is due; a stop longer than a
// second pauses the pen for its whole length.
TEST(PenPace, LateFramesCatchUpAndALongStopPausesThePen) {
  PenPace pace;
  const auto t0 = PenPace::Clock::time_point{} + 1h;
  pace.start(t0);
  struct Step {
    std::chrono::milliseconds at;  // since the start
    std::int64_t due;
  };
  const Step steps[] = {
      {0ms, 0},
      {16ms, 2400},  // one frame: 150000 x 0.016
      {32ms, 4800},
      {752ms, 4800 + 108000},            // 720 ms late: all of it is drawn now
      {1752ms, 4800 + 108000 + 150000},  // a whole second late: still caught up
      {1768ms, 262800 + 2400},
      {4768ms, 262800 + 2400},  // stopped for three seconds: paused
      {4784ms, 262800 + 4800},  // and on from where it stopped
      {4784ms, 262800 + 4800},  // no time, no operations
  };
  for (const Step& s : steps) {
    EXPECT_EQ(pace.due(t0 + s.at), s.due) << s.at.count() << " ms";
  }
}

TEST(PenPace, AFigureAtThePaceTakesItsOperationsOver150000Seconds) {
  PenPace pace;
  const auto t0 = PenPace::Clock::time_point{} + 1h;
  pace.start(t0);
  // Frames of 16 ms until the scanning sunlight's 1180004 operations are due.
  auto t = t0;
  std::int64_t due = 0;
  while (due < 1180004) {
    t += 16ms;
    due = pace.due(t);
  }
  const double seconds = std::chrono::duration<double>(t - t0).count();
  EXPECT_NEAR(seconds, 1180004 / 150000.0, 0.016);
}

TEST(PenPace, ClockGoingBackwardsAndNoPaceAreHandled) {
  PenPace pace;
  const auto t0 = PenPace::Clock::time_point{} + 1h;
  pace.start(t0);
  EXPECT_EQ(pace.due(t0 - 5ms), 0);
  EXPECT_EQ(pace.due(t0 + 10ms), 1500);

  PenPace unpaced(0);
  unpaced.start(t0);
  EXPECT_EQ(unpaced.due(t0), INT64_MAX);
}

}  // namespace
}  // namespace handdraw
