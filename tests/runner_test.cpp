// The command runner's rules, without a window: the order commands run in,
// Exit ending the program after the figure under way, errors, and the pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/command_runner.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"
#include "tests/fault_injection.hpp"
#include "tests/test_support.hpp"

namespace handdraw {
namespace {

using namespace std::chrono_literals;
using Clock = CommandRunner::Clock;

// Commands arrive while the first one draws; then the figures are drawn to
// the end. What ran, in which order, and whether the program ended.
TEST(CommandRunner, OrderOfCommandsAndExit) {
  using C = Command;
  struct Case {
    const char* what;
    std::vector<Command> submitted;  // the first one starts at once
    std::vector<Command> ran;
    bool ended;
  };
  const Case cases[] = {
      {"one figure", {C::Radiating}, {C::Radiating}, false},
      {"clicks wait and keep their order",
       {C::Radiating, C::Clear, C::Sketch, C::Scanning, C::Clear},
       {C::Radiating, C::Clear, C::Sketch, C::Scanning, C::Clear},
       false},
      {"the same figure twice", {C::Sketch, C::Sketch}, {C::Sketch, C::Sketch}, false},
      {"exit drops the backlog",
       {C::Radiating, C::Scanning, C::Scanning, C::Clear, C::Exit},
       {C::Radiating, C::Exit},
       true},
      {"nothing runs after exit",
       {C::Radiating, C::Exit, C::Sketch, C::Clear},
       {C::Radiating, C::Exit},
       true},
      {"exit when idle", {C::Exit, C::Sketch}, {C::Exit}, true},
      {"clear when idle", {C::Clear}, {C::Clear}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RasterSurface surface(800, 550);
    CommandRunner runner(surface);
    const Clock::time_point t0{};
    for (const Command command : c.submitted) {
      runner.submit(command, t0);
    }
    for (int frame = 1; runner.drawing() && frame < 10000; ++frame) {
      runner.advance(t0 + frame * 16ms);
    }
    EXPECT_EQ(runner.history(), c.ran);
    EXPECT_EQ(runner.ended(), c.ended);
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.error());
  }
}

TEST(CommandRunner, ExitWaitsForTheWholeFigureUnderWay) {
  RasterSurface surface(800, 550);
  CommandRunner runner(surface);
  const Clock::time_point t0{};
  runner.submit(Command::Radiating, t0);
  runner.advance(t0 + 16ms);
  runner.submit(Command::Scanning, t0 + 16ms);
  runner.submit(Command::Exit, t0 + 20ms);
  EXPECT_FALSE(runner.ended());
  EXPECT_TRUE(runner.busy());
  std::int64_t last = 0;
  for (int frame = 2; runner.drawing() && frame < 10000; ++frame) {
    last = runner.figureOperations();
    runner.advance(t0 + frame * 16ms);
  }
  EXPECT_TRUE(runner.ended());
  // The sun was finished: its last pass left the right ray bright white.
  EXPECT_EQ(surface.colourAt(586, 66), QBColor(15));
  EXPECT_GT(last, 0);
  EXPECT_EQ(runner.history(), (std::vector<Command>{Command::Radiating, Command::Exit}));
}

TEST(CommandRunner, TheFigureFollowsThePenAndANewPaceGoesOnFromWhereItIs) {
  RasterSurface surface(800, 550);
  CommandRunner runner(surface);
  const Clock::time_point t0 = Clock::time_point{} + 1h;
  runner.submit(Command::Scanning, t0);
  EXPECT_EQ(runner.figureOperations(), 0);
  runner.advance(t0 + 16ms);
  EXPECT_EQ(runner.figureOperations(), 2400);  // 150000 a second
  runner.setOpsPerSecond(600000, t0 + 16ms);
  runner.advance(t0 + 32ms);
  EXPECT_EQ(runner.figureOperations(), 2400 + 9600);  // no jump, no loss
  runner.setOpsPerSecond(0, t0 + 32ms);               // no pace: the rest at once
  runner.advance(t0 + 33ms);
  EXPECT_FALSE(runner.drawing());
  EXPECT_EQ(runner.history(), std::vector<Command>{Command::Scanning});
}

// A failing operation or an arithmetic fault ends the program with its
// error, and whatever waited never runs. (Where the figure itself stops is
// the figure driver's rule, tested with the figures.)
TEST(CommandRunner, ARunTimeErrorEndsEverything) {
  struct Case {
    const char* what;
    Command command;
    std::int64_t at;
    bool arithmetic;
    std::int32_t number;
  };
  const Case cases[] = {
      {"failing pen width", Command::Sketch, 1, false, 7},
      {"failing point", Command::Radiating, 5000, false, 6},
      {"failing clear", Command::Clear, 1, false, 5},
      {"arithmetic fault", Command::Scanning, 45000, true, RuntimeError::kDivisionByZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RasterSurface raster(800, 550);
    testing::FaultInjectingSurface failing(raster, c.arithmetic ? 0 : c.at, -c.number);
    CommandRunner runner(failing, [&](FigureId id) {
      return c.arithmetic ? testing::faultingBefore(id, c.at) : makeFigure(id);
    });
    runner.setOpsPerSecond(0, {});
    const Clock::time_point t0{};
    runner.submit(c.command, t0);
    runner.submit(Command::Sketch, t0);
    runner.submit(Command::Clear, t0);
    runner.advance(t0 + 16ms);
    ASSERT_TRUE(runner.error());
    EXPECT_EQ(runner.error()->number(), c.number);
    EXPECT_TRUE(runner.ended());
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.drawing());
    EXPECT_EQ(runner.history(), std::vector<Command>{c.command});
    runner.submit(Command::Radiating, t0 + 32ms);  // nothing runs any more
    EXPECT_EQ(runner.history(), std::vector<Command>{c.command});
  }
}

// Each button draws its own figure: the points each one plots are the
// described counts of the sketch, the radiating and the scanning sunlight.
TEST(CommandRunner, EachButtonDrawsItsOwnFigure) {
  const std::pair<Command, std::int64_t> cases[] = {
      {Command::Sketch, 284150}, {Command::Radiating, 381321}, {Command::Scanning, 1180000}};
  for (const auto& [command, points] : cases) {
    SCOPED_TRACE(points);
    testing::RecordingSurface recorded;
    CommandRunner runner(recorded);
    runner.setOpsPerSecond(0, {});
    runner.submit(command, Clock::time_point{});
    runner.advance(Clock::time_point{});
    EXPECT_EQ(std::count_if(recorded.ops.begin(), recorded.ops.end(),
                            [](const DrawOp& o) { return o.kind == OpKind::PSet; }),
              points);
    EXPECT_FALSE(runner.drawing());
  }
}

}  // namespace
}  // namespace handdraw
