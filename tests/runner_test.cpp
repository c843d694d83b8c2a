// The command runner's rules, without a window: the order commands run in,
// Exit ending the program after the figure under way, errors, and the pace.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "command_runner.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"
#include "test_support.hpp"

namespace handdraw {
namespace {

using namespace std::chrono_literals;
using Clock = CommandRunner::Clock;

std::int64_t operationsOf(FigureId id) { return testing::record(makeFigure(id)).size(); }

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

TEST(CommandRunner, TheFigureFollowsThePenAndAStallOnlyPausesIt) {
  RasterSurface surface(800, 550);
  CommandRunner runner(surface);
  const Clock::time_point t0 = Clock::time_point{} + 1h;
  runner.submit(Command::Scanning, t0);
  EXPECT_EQ(runner.figureOperations(), 0);
  runner.advance(t0 + 16ms);
  EXPECT_EQ(runner.figureOperations(), 2400);  // 150000 a second
  runner.advance(t0 + 16ms + 5s);              // a stall: at most 100 ms of pen time
  EXPECT_EQ(runner.figureOperations(), 2400 + 15000);
}

// A failing operation or an arithmetic fault ends the program with its
// error; what was drawn before stays, and whatever waited never runs.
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
    RasterSurface surface(800, 550);
    CommandRunner runner(surface);
    runner.setOpsPerSecond(0);
    if (c.arithmetic) {
      runner.injectArithmeticFault(c.at);
    } else {
      runner.injectSurfaceFault(c.at, -c.number);
    }
    const Clock::time_point t0{};
    runner.submit(c.command, t0);
    runner.submit(Command::Sketch, t0);
    runner.advance(t0 + 16ms);
    ASSERT_TRUE(runner.error());
    EXPECT_EQ(runner.error()->number(), c.number);
    EXPECT_TRUE(runner.ended());
    EXPECT_FALSE(runner.busy());
    EXPECT_EQ(runner.history(), std::vector<Command>{c.command});
    // Exactly the operations before the failing one were drawn.
    if (const auto id = figureOf(c.command)) {
      RasterSurface reference(800, 550);
      makeFigure(*id).run(reference, c.at - 1);
      EXPECT_TRUE(std::equal(reference.bits(), reference.bits() + 800 * 550, surface.bits()));
    }
  }
}

TEST(CommandRunner, EachButtonDrawsItsOwnFigure) {
  for (const FigureId id : {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}) {
    SCOPED_TRACE(std::string(figureName(id)));
    Command command = Command::Clear;
    for (const Command c : {Command::Sketch, Command::Radiating, Command::Scanning}) {
      if (figureOf(c) == id) {
        command = c;
      }
    }
    RasterSurface shown(800, 550);
    RasterSurface expected(800, 550);
    CommandRunner runner(shown);
    runner.setOpsPerSecond(0);
    runner.submit(command, Clock::time_point{});
    runner.advance(Clock::time_point{});
    EXPECT_EQ(runner.history(), std::vector<Command>{command});
    makeFigure(id).run(expected);
    EXPECT_TRUE(std::equal(expected.bits(), expected.bits() + 800 * 550, shown.bits()));
    EXPECT_GT(operationsOf(id), 0);
  }
}

}  // namespace
}  // namespace handdraw
