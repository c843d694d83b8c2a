// The command runner's rules, without a window or a clock: the order
// commands run in, Exit ending the program after the figure under way,
// errors, and the record it keeps of what it drew.

#include <gtest/gtest.h>

#include <algorithm>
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

// Draws what the runner has, a frame's worth at a time, starting what
// waits after each figure as the transport does.
void drawAll(CommandRunner& runner) {
  runner.startWaiting();
  for (int frame = 0; runner.drawing() && frame < 100000; ++frame) {
    runner.produce(2500);
    runner.startWaiting();
  }
}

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
    Record record;
    CommandRunner runner(surface, record);
    runner.submit(c.submitted.front());
    runner.startWaiting();
    runner.produce(2500);  // the first is under way when the rest come
    for (std::size_t i = 1; i < c.submitted.size(); ++i) {
      runner.submit(c.submitted[i]);
    }
    drawAll(runner);
    EXPECT_EQ(runner.history(), c.ran);
    EXPECT_EQ(runner.ended(), c.ended);
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.error());
  }
}

TEST(CommandRunner, ExitWaitsForTheWholeFigureUnderWay) {
  RasterSurface surface(800, 550);
  Record record;
  CommandRunner runner(surface, record);
  runner.submit(Command::Radiating);
  runner.startWaiting();
  runner.produce(2500);
  runner.submit(Command::Scanning);
  runner.submit(Command::Exit);
  EXPECT_FALSE(runner.ended());
  EXPECT_TRUE(runner.busy());
  std::int64_t last = 0;
  for (int frame = 0; runner.drawing() && frame < 10000; ++frame) {
    last = runner.figureOperations();
    runner.produce(2500);
  }
  runner.startWaiting();
  EXPECT_TRUE(runner.ended());
  // The sun was finished: its last pass left the right ray bright white.
  EXPECT_EQ(surface.colourAt(586, 66), QBColor(15));
  EXPECT_GT(last, 0);
  EXPECT_EQ(runner.history(), (std::vector<Command>{Command::Radiating, Command::Exit}));
}

// The record holds exactly what the surface was handed, figure by figure,
// in chapters; a clear starts it over but keeps each figure's operations.
TEST(CommandRunner, TheRecordHoldsWhatWasDrawnInChapters) {
  testing::RecordingSurface recorded;
  Record record;
  CommandRunner runner(recorded, record);
  for (const Command c : {Command::Sketch, Command::Radiating}) {
    runner.submit(c);
  }
  drawAll(runner);
  const std::int64_t sketch =
      static_cast<std::int64_t>(testing::record(makeFigure(FigureId::Sketch)).size());
  ASSERT_EQ(record.chapters().size(), 2U);
  EXPECT_EQ(record.chapters()[0].figure, FigureId::Sketch);
  EXPECT_EQ(record.chapters()[0].start, 0);
  EXPECT_EQ(record.chapters()[0].end, sketch);
  EXPECT_EQ(record.chapters()[1].figure, FigureId::Radiating);
  EXPECT_EQ(record.chapters()[1].start, sketch);
  EXPECT_EQ(record.end(), static_cast<std::int64_t>(recorded.ops.size()));
  // Drawn again from the record: the same operations, in order.
  testing::RecordingSurface again;
  EXPECT_EQ(record.draw(again, 0, record.end()), kOk);
  EXPECT_TRUE(again.ops == recorded.ops);
  const std::size_t kept = record.bytes();
  runner.submit(Command::Clear);
  runner.submit(Command::Sketch);
  drawAll(runner);
  EXPECT_EQ(record.end(), sketch);
  EXPECT_LE(record.bytes(), kept);  // the sketch's operations were kept
}

// A surface that fails at one operation: drawing the record there says so,
// as the first failing status, and still hands on the rest.
TEST(CommandRunner, DrawingTheRecordReportsTheFirstFailure) {
  RasterSurface raster(800, 550);
  Record record;
  CommandRunner runner(raster, record);
  runner.submit(Command::Radiating);
  drawAll(runner);
  RasterSurface target(800, 550);
  testing::FaultInjectingSurface failing(target, 5000, -6);
  EXPECT_EQ(record.draw(failing, 0, record.end()), -6);
  EXPECT_EQ(record.draw(raster, 0, record.end()), kOk);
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
    Record record;
    CommandRunner runner(failing, record, [&](FigureId id) {
      return c.arithmetic ? testing::faultingBefore(id, c.at) : makeFigure(id);
    });
    runner.submit(c.command);
    runner.submit(Command::Sketch);
    runner.submit(Command::Clear);
    runner.startWaiting();
    runner.produce(INT64_MAX);
    ASSERT_TRUE(runner.error());
    EXPECT_EQ(runner.error()->number(), c.number);
    EXPECT_TRUE(runner.ended());
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.drawing());
    EXPECT_EQ(runner.history(), std::vector<Command>{c.command});
    runner.submit(Command::Radiating);  // nothing runs any more
    runner.startWaiting();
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
    Record record;
    CommandRunner runner(recorded, record);
    runner.submit(command);
    runner.startWaiting();
    runner.produce(INT64_MAX);
    EXPECT_EQ(std::count_if(recorded.ops.begin(), recorded.ops.end(),
                            [](const DrawOp& o) { return o.kind == OpKind::PSet; }),
              points);
    EXPECT_FALSE(runner.drawing());
  }
}

}  // namespace
}  // namespace handdraw
