// The engine benchmark's floor loops restate the figures' loops; they must
// make exactly the figures' points, in order, or the floor measures
// something else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/floor_loops.hpp"
#include "figures/draw_op.hpp"
#include "figures/figures.hpp"
#include "tests/test_support.hpp"

namespace handdraw {
namespace {

struct Points {
  std::vector<DrawOp> ops;
  void add(double x, double y, Colour c) { ops.push_back(op::PSet(x, y, c)); }
};

TEST(BenchmarkFloor, MakesExactlyTheFiguresPoints) {
  for (const FigureId id : {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}) {
    SCOPED_TRACE(std::string(figureName(id)));
    std::vector<DrawOp> expected;
    for (const DrawOp& o : testing::record(makeFigure(id))) {
      if (o.kind == OpKind::PSet) {
        expected.push_back(o);
      }
    }
    Points floor;
    floor::pointsOf(id, floor);
    ASSERT_EQ(floor.ops.size(), expected.size());
    EXPECT_TRUE(floor.ops == expected);
  }
}

}  // namespace
}  // namespace handdraw
