#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "pen_pace.hpp"

namespace handdraw {
namespace {

using namespace std::chrono_literals;

TEST(PenPace, OperationsFollowPenTimeAndAStallOnlyPausesThePen) {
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
      {1032ms, 4800 + 15000},  // a one-second stall advances 100 ms of pen time only
      {1048ms, 4800 + 15000 + 2400},
      {1048ms, 4800 + 15000 + 2400},  // no time, no operations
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
