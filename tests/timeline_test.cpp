// The drawing as a timeline: any moment shown again equals the picture drawn
// from scratch up to it, seeking never changes what the commands draw, the
// keys land where they say, memory stays bounded, and the loop costs no
// frames while it waits.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/animation_part.hpp"
#include "core/player_view.hpp"
#include "core/session.hpp"
#include "core/transport.hpp"
#include "figures/figures.hpp"
#include "figures/op_stream.hpp"
#include "surface/raster_surface.hpp"

namespace handdraw {
namespace {

using namespace std::chrono_literals;

struct TestClock {
  Session::Clock::time_point now = Session::Clock::time_point{} + 1h;
  std::function<Session::Clock::time_point()> reader() {
    return [this] { return now; };
  }
};

// The operations of each figure, counted by running it.
std::int64_t lengthOf(FigureId id) {
  RasterSurface scratch(1, 1);
  return makeFigure(id).run(scratch);
}

// The reference: a fresh layer, the figures run on it one after another,
// straight from their code, until `moment` operations have been made.
class FromScratch {
 public:
  FromScratch(std::vector<FigureId> figures, std::int32_t width, std::int32_t height, double ratio,
              CommandRunner::FigureSource source = makeFigure)
      : figures_(std::move(figures)), layer_(width, height, ratio), source_(std::move(source)) {}

  // Goes on to a later moment.
  void drawTo(std::int64_t moment) {
    while (made_ < moment && next_ <= figures_.size()) {
      if (!figure_ || figure_->finished()) {
        if (next_ == figures_.size()) {
          return;
        }
        figure_.emplace(source_(figures_[next_++]));
      }
      made_ += figure_->run(layer_, moment - made_);
    }
  }
  [[nodiscard]] const RasterSurface& layer() const { return layer_; }

 private:
  std::vector<FigureId> figures_;
  RasterSurface layer_;
  CommandRunner::FigureSource source_;
  std::optional<Figure> figure_;
  std::size_t next_ = 0;
  std::int64_t made_ = 0;
};

bool samePixels(const RasterSurface& a, const RasterSurface& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(
             a.bits(), b.bits(),
             static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.height()) * 4) == 0;
}

const std::vector<FigureId> kAllThree = {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning};

// A session at a ratio, its window large enough for the figures' reach,
// with the given figures drawn to their end.
void drawAll(Session& session, const std::vector<FigureId>& figures, double ratio) {
  session.fitWindow(static_cast<std::int32_t>(820 * ratio), static_cast<std::int32_t>(560 * ratio),
                    ratio);
  for (const FigureId id : figures) {
    session.press(commandDrawing(id));
    session.run(ui::Extra::Finish);
  }
}

TEST(Timeline, AnyMomentShownEqualsThePictureDrawnFromScratch) {
  const std::int64_t sketch = lengthOf(FigureId::Sketch);
  const std::int64_t radiating = lengthOf(FigureId::Radiating);
  const std::int64_t scanning = lengthOf(FigureId::Scanning);
  const std::int64_t end = sketch + radiating + scanning;
  // The start, inside each figure, each figure's end, and past the end; in
  // an order that seeks back as well as on.
  const std::int64_t moments[] = {0,
                                  1,
                                  sketch / 3,
                                  sketch,
                                  sketch + radiating / 2,
                                  sketch + 1,
                                  sketch + radiating,
                                  sketch + radiating + 70001,
                                  end - 1,
                                  end,
                                  end + 5000,
                                  sketch - 1,
                                  sketch + radiating + scanning / 2};
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    Session session(Session::Options{.opsPerSecond = 0});
    drawAll(session, kAllThree, ratio);
    ASSERT_EQ(session.transport().end(), end);
    for (const std::int64_t moment : moments) {
      SCOPED_TRACE(moment);
      session.seek(moment);
      FromScratch reference(kAllThree, session.layer().width(), session.layer().height(), ratio);
      reference.drawTo(moment);
      EXPECT_EQ(session.transport().shown(), std::min(moment, end));
      EXPECT_TRUE(samePixels(session.layer(), reference.layer()));
    }
  }
}

TEST(Timeline, DrawingsTheWindowSystemLostComeBackOnASeek) {
  Session session(Session::Options{.opsPerSecond = 0});
  drawAll(session, {FigureId::Radiating}, 1.0);
  session.pixelsLost({0, 0, 800, 550});
  ASSERT_EQ(session.layer().drawnPixelCount(), 0);
  session.seek(session.transport().end());
  FromScratch reference({FigureId::Radiating}, 800, 550, 1.0);
  reference.drawTo(session.transport().end());
  EXPECT_TRUE(samePixels(session.layer(), reference.layer()));
  // At a new ratio too: drawn again at the new one.
  session.fitWindow(1640, 1120, 2.0);
  session.seek(session.transport().end());
  FromScratch sharp({FigureId::Radiating}, 1600, 1100, 2.0);
  sharp.drawTo(session.transport().end());
  EXPECT_TRUE(samePixels(session.layer(), sharp.layer()));
}

// Passes every operation on to a surface, counting them.
class Counting final : public Surface {
 public:
  explicit Counting(Surface& to) : to_(to) {}
  Status DrawWidth(std::int16_t width) override { return ++count, to_.DrawWidth(width); }
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override {
    return ++count, to_.PSet(flags, x, y, colour);
  }
  Status Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) override {
    return ++count, to_.Line(flags, x1, y1, x2, y2, colour);
  }
  Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float start,
                float end, float aspect) override {
    return ++count, to_.Circle(flags, x, y, radius, colour, start, end, aspect);
  }
  Status Cls() override { return to_.Cls(); }
  std::int64_t count = 0;

 private:
  Surface& to_;
};

// A resize keeps the kept layers that still fit: a seek after the window was
// made smaller, or large again, draws no more than the spacing of the kept
// layers, and shows exactly the picture drawn from scratch at the new size.
// At a new ratio they are taken anew while the first seek draws again, so
// that the seeks after it are quick again.
TEST(Timeline, SeeksAfterAResizeStayQuickAndExact) {
  const std::vector<FigureId> figures = {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning,
                                         FigureId::Sketch, FigureId::Radiating, FigureId::Scanning};
  const LayerSize reach = reachAt(1.0);
  RasterSurface layer(reach.width, reach.height, 1.0);
  Counting counting(layer);
  Record record;
  CommandRunner runner(counting, record);
  Transport transport(record, layer, counting, runner);
  transport.setOpsPerSecond(0, {});
  for (const FigureId id : figures) {
    runner.submit(commandDrawing(id));
  }
  for (int frame = 0; frame < 10 && (transport.playing() || runner.busy()); ++frame) {
    transport.startWaiting({});
    transport.play({});
  }
  const std::int64_t end = transport.end();
  ASSERT_EQ(record.chapters().size(), figures.size());
  ASSERT_GT(end, 10 * Transport::kFirstSpacing);
  struct Case {
    const char* what;
    std::int32_t width;
    std::int32_t height;
    double ratio;
    bool quickAtOnce;  // the first seek too draws at most a spacing
  };
  const Case cases[] = {
      {"smaller", 500, 300, 1.0, true},
      {"narrower still", 312, 213, 1.0, true},
      {"large again", reach.width, reach.height, 1.0, true},
      {"taller only", 700, reach.height, 1.0, true},
      {"at another ratio", reachAt(1.5).width, reachAt(1.5).height, 1.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t widthBefore = layer.width();
    const std::int32_t heightBefore = layer.height();
    const double ratioBefore = layer.ratio();
    if (c.ratio == ratioBefore) {
      layer.resize(c.width, c.height);
    } else {
      layer.rescale(c.width, c.height, c.ratio);
    }
    transport.layerResized(widthBefore, heightBefore, ratioBefore);
    bool first = true;
    // The end first: at a new ratio that seek draws everything again, and
    // keeps layers on its way for the seeks after it.
    for (const std::int64_t moment : {end - 5, end / 3, end / 2 + 777, std::int64_t{12345}}) {
      SCOPED_TRACE(moment);
      counting.count = 0;
      transport.seek(moment, {});
      if (c.quickAtOnce || !first) {
        EXPECT_LE(counting.count, Transport::kFirstSpacing);
      }
      first = false;
      FromScratch reference(figures, c.width, c.height, c.ratio);
      reference.drawTo(moment);
      EXPECT_TRUE(samePixels(layer, reference.layer()));
    }
  }
}

// Drawn again at a new ratio (a window fitted anew), the drawings come back
// a slice a frame, beside the layer, which goes on showing the resampled
// picture until the new one is whole; the pen going on meanwhile loses
// nothing; the end is the figures drawn from scratch at the new ratio.
TEST(Timeline, DrawingsDrawnAgainComeASliceAFrameAndEndExact) {
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Sketch);
  session.press(Command::Scanning);
  for (int i = 0; i < 60; ++i) {  // a second: the sketch under way
    clock.now += 16ms;
    session.frame();
  }
  const LayerSize large = reachAt(2.0);
  session.fitWindow(large.width, large.height, 2.0, Session::AtNewRatio::KeepDrawings);
  const std::vector<std::uint32_t> resampled(
      session.layer().bits(),
      session.layer().bits() + static_cast<std::ptrdiff_t>(large.width) * large.height);
  session.showAgain();
  ASSERT_TRUE(session.transport().sharpening()) << "a second of the sketch is more than a slice";
  EXPECT_TRUE(std::equal(resampled.begin(), resampled.end(), session.layer().bits()))
      << "the layer shows what it showed until the new picture is whole";
  // A frame's share on a clock that does not move: so many slices.
  int frames = 0;
  std::int64_t before = session.transport().shown();
  while (session.transport().sharpening() && frames < 1000) {
    session.frame();  // the clock stands still: the pen draws nothing new
    ++frames;
    EXPECT_EQ(session.transport().shown(), before);
  }
  EXPECT_FALSE(session.transport().sharpening());
  EXPECT_GT(frames, 0);
  FromScratch sharp({FigureId::Sketch, FigureId::Scanning}, large.width, large.height, 2.0);
  sharp.drawTo(session.transport().shown());
  EXPECT_TRUE(samePixels(session.layer(), sharp.layer()));
  // Again, with the pen going on while the picture is drawn again.
  session.fitWindow(820, 560, 1.0, Session::AtNewRatio::KeepDrawings);
  session.showAgain();
  while (session.framesNeeded() && frames < 100000) {
    clock.now += 16ms;
    session.frame();
    ++frames;
  }
  FromScratch whole({FigureId::Sketch, FigureId::Scanning}, session.layer().width(),
                    session.layer().height(), 1.0);
  whole.drawTo(session.transport().end());
  EXPECT_FALSE(session.transport().sharpening());
  EXPECT_TRUE(samePixels(session.layer(), whole.layer()));
}

// The player's total is the whole drawing from the moment a figure
// starts, not what the pen has drawn so far: the thumb moves from left to
// right and the total stays put. Seeking past what is drawn lands where the
// pen is.
TEST(Timeline, ThePlayersTotalIsKnownAsSoonAsAFigureStarts) {
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  clock.now += 16ms;
  session.frame();
  const PlayerView first(session);
  ASSERT_GT(first.shown, 0);
  std::vector<std::int64_t> totals;
  while (session.drawing()) {
    clock.now += 16ms;
    session.frame();
    totals.push_back(PlayerView(session).end);
  }
  // Drawn to the end: that is the total the first frame showed.
  EXPECT_EQ(first.end, session.transport().end());
  EXPECT_EQ(first.time, "0:00 / 0:02");
  EXPECT_TRUE(
      std::all_of(totals.begin(), totals.end(), [&](std::int64_t t) { return t == first.end; }));
  // The next figure adds its whole length at once.
  session.press(Command::Sketch);
  clock.now += 16ms;
  session.frame();
  const std::int64_t withSketch = PlayerView(session).end;
  EXPECT_GT(withSketch, first.end + PenPace::kOpsPerSecond);
  session.seek(withSketch);  // beyond what is drawn: where the pen is
  EXPECT_EQ(session.transport().shown(), session.transport().end());
  EXPECT_FALSE(session.paused());
  while (session.drawing()) {
    clock.now += 16ms;
    session.frame();
  }
  EXPECT_EQ(session.transport().end(), withSketch);
}

TEST(Timeline, SeekThenPlayDrawsWhatAnUninterruptedRunDraws) {
  // Every frame of the play after a seek shows the picture drawn from
  // scratch to the moment shown, the commands pressed meanwhile run after
  // the figure under way, in order, and the end is as without the seek.
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Sketch);
  for (int i = 0; i < 60; ++i) {  // a second: about half the sketch
    clock.now += 16ms;
    session.frame();
  }
  const std::int64_t reached = session.transport().end();
  ASSERT_GT(reached, 100000);
  session.run(ui::Extra::Pause);  // a seek keeps the pause
  session.seek(reached / 4);
  EXPECT_TRUE(session.paused());
  EXPECT_FALSE(session.framesNeeded());
  // Pressed while an earlier moment is shown: they wait.
  session.press(Command::Radiating);
  session.press(Command::Scanning);
  clock.now += 2s;
  session.frame();
  EXPECT_EQ(session.transport().shown(), reached / 4);
  EXPECT_EQ(session.history().size(), 1U);

  session.run(ui::Extra::Pause);  // plays on
  ASSERT_TRUE(session.framesNeeded());
  FromScratch reference({FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}, 800, 550, 1.0);
  std::int64_t last = 0;
  int frames = 0;
  for (; session.framesNeeded() && frames < 100000; ++frames) {
    clock.now += 16ms;
    session.frame();
    const std::int64_t shown = session.transport().shown();
    ASSERT_GE(shown, last);  // never back, never a jump past the pace
    last = shown;
    if (frames % 25 == 0 || !session.framesNeeded()) {
      reference.drawTo(shown);
      ASSERT_TRUE(samePixels(session.layer(), reference.layer())) << "frame " << frames;
    }
  }
  EXPECT_EQ(session.history(),
            (std::vector<Command>{Command::Sketch, Command::Radiating, Command::Scanning}));
  EXPECT_EQ(session.transport().end(), lengthOf(FigureId::Sketch) + lengthOf(FigureId::Radiating) +
                                           lengthOf(FigureId::Scanning));
  // At the pace: 1.85 million operations at 150000 a second, 16 ms frames,
  // less the three quarters of a second already drawn before the seek.
  EXPECT_NEAR(frames * 0.016, 1.85e6 / 150000 - 0.25 * reached / 150000.0, 0.5);
}

// What "Save animation" records of the timeline: the figures of a part,
// whole, and the moment into them where it starts.
TEST(Timeline, APartOfTheTimelineIsItsFiguresFromTheMomentShown) {
  Session session(Session::Options{.opsPerSecond = 0});
  session.fitWindow(820, 560, 1.0);
  const std::int64_t sketch = lengthOf(FigureId::Sketch);
  const std::int64_t radiating = lengthOf(FigureId::Radiating);
  session.press(Command::Sketch);
  session.press(Command::Radiating);
  session.run(ui::Extra::Finish);
  session.run(ui::Extra::Finish);
  ASSERT_EQ(session.transport().end(), sketch + radiating);
  using enum FigureId;
  struct Case {
    std::int64_t shown;
    AnimationPart part;
    std::vector<FigureId> figures;
    std::int64_t from;
  };
  const Case cases[] = {
      {sketch + radiating, AnimationPart::Timeline, {Sketch, Radiating}, 0},
      {sketch + radiating, AnimationPart::FigureShown, {Radiating}, 0},
      {sketch + radiating, AnimationPart::FromMomentShown, {Radiating}, radiating},
      {0, AnimationPart::Timeline, {Sketch, Radiating}, 0},
      {0, AnimationPart::FigureShown, {Sketch}, 0},
      {0, AnimationPart::FromMomentShown, {Sketch, Radiating}, 0},
      // At the sketch's very end: the sketch, finished, then the sun.
      {sketch, AnimationPart::FigureShown, {Sketch}, 0},
      {sketch, AnimationPart::FromMomentShown, {Sketch, Radiating}, sketch},
      {sketch + 1, AnimationPart::FigureShown, {Radiating}, 0},
      {sketch + 1, AnimationPart::FromMomentShown, {Radiating}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " " + std::to_string(static_cast<int>(c.part)));
    session.seek(c.shown);
    const AnimationPartFigures got = animationPart(session, c.part);
    EXPECT_EQ(got.figures, c.figures);
    EXPECT_EQ(got.from, c.from);
  }
  session.seek(0);
  EXPECT_EQ(describeAnimationPart(session, AnimationPart::FromMomentShown),
            "录制 “模拟手工画图”、“外射阳光”");
  session.seek(sketch + 2 * 150000);  // two seconds into the sun
  EXPECT_EQ(describeAnimationPart(session, AnimationPart::FigureShown), "录制 “外射阳光”");
  EXPECT_EQ(describeAnimationPart(session, AnimationPart::FromMomentShown),
            "录制 “外射阳光”，从 " + PlayerView::clock(sketch + 2 * 150000) + " 起");

  // Nothing drawn: nothing to record, and it is said.
  Session empty;
  EXPECT_TRUE(animationPart(empty, AnimationPart::FromMomentShown).figures.empty());
  EXPECT_EQ(describeAnimationPart(empty, AnimationPart::Timeline), "时间轴是空的：先画一个图形");
}

// The pen's pace, as a recording takes it: within 18 750 (the slowest the
// keys reach) and 10 000 000 (the fastest --pace), a pen that draws at
// once (0) as fast as a recording goes.
TEST(Timeline, ARecordingTakesThePensPaceWithinItsOwn) {
  const std::pair<std::int64_t, std::int64_t> paces[] = {
      {0, 10'000'000},        {1, 18'750},
      {18'750, 18'750},       {150'000, 150'000},
      {9'600'000, 9'600'000}, {20'000'000, 10'000'000}};
  for (const auto& [pen, recorded] : paces) {
    EXPECT_EQ(recordingPace(pen), recorded) << pen;
  }
}

TEST(Timeline, KeysLandWhereTheySay) {
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  const std::int64_t sketch = lengthOf(FigureId::Sketch);
  const std::int64_t radiating = lengthOf(FigureId::Radiating);
  session.press(Command::Sketch);
  session.run(ui::Extra::Finish);
  session.press(Command::Radiating);
  session.run(ui::Extra::Finish);
  const std::int64_t end = sketch + radiating;
  struct Step {
    ui::Extra key;
    std::int64_t lands;
  };
  const Step steps[] = {
      {ui::Extra::SeekBack, end - 150000}, {ui::Extra::SeekBack, end - 300000},
      {ui::Extra::PreviousFigure, sketch},  // the figure it is in
      {ui::Extra::PreviousFigure, 0},       // at a start: the one before
      {ui::Extra::PreviousFigure, 0},      {ui::Extra::SeekBack, 0},
      {ui::Extra::SeekForward, 150000},    {ui::Extra::NextFigure, sketch},
      {ui::Extra::NextFigure, end},        {ui::Extra::SeekForward, end},
      {ui::Extra::TimelineStart, 0},       {ui::Extra::Step, 2500},  // a frame's worth at the pace
      {ui::Extra::Finish, sketch},
  };
  for (const Step& step : steps) {
    session.run(step.key);
    EXPECT_EQ(session.transport().shown(), step.lands) << static_cast<int>(step.key);
  }
  // A second is a second of media time, the described pace's, whatever
  // the pen's speed: at 8x, the arrow still moves one.
  for (int i = 0; i < 3; ++i) {
    session.run(ui::Extra::Faster);
  }
  session.run(ui::Extra::SeekForward);
  EXPECT_EQ(session.transport().shown(), sketch + 150000);
  // Each seek says where it landed, as time and chapter. (4.4 seconds in
  // all: 660 471 operations at 150 000 a second.)
  session.run(ui::Extra::DescribedPace);
  EXPECT_EQ(session.run(ui::Extra::TimelineStart).announcement, "第 0 秒，共 4 秒，模拟手工画图");
  session.seek(sketch + 2 * 150000 + 1);
  EXPECT_EQ(session.run(ui::Extra::SeekBack).announcement, "第 2 秒，共 4 秒，外射阳光");

  // Replay: from the start, at the pace, to the end.
  session.run(ui::Extra::Replay);
  EXPECT_FALSE(session.paused());
  EXPECT_EQ(session.state(), Session::State::Busy);
  int frames = 0;
  for (; session.framesNeeded() && frames < 10000; ++frames) {
    clock.now += 16ms;
    session.frame();
  }
  EXPECT_EQ(session.transport().shown(), end);
  EXPECT_NEAR(frames * 0.016, static_cast<double>(end) / 150000, 0.1);
  EXPECT_EQ(session.state(), Session::State::Idle);
}

TEST(Timeline, TheFiguresOperationsAreKeptOnceHoweverOftenTheyAreDrawn) {
  Session session(Session::Options{.opsPerSecond = 0});
  drawAll(session, kAllThree, 1.0);
  // The three figures, 1.85 million operations, in at most 8 MB.
  const std::size_t three = session.transport().bytes();
  EXPECT_LE(three, std::size_t{8} << 20);
  // Again, never cleared: only the kept layers grow, not the operations.
  drawAll(session, kAllThree, 1.0);
  EXPECT_LT(session.transport().bytes() - three, std::size_t{2} << 20);
  // Still exact, deep in.
  const std::int64_t moment = session.transport().end() - 12345;
  session.seek(moment);
  std::vector<FigureId> twice = kAllThree;
  twice.insert(twice.end(), kAllThree.begin(), kAllThree.end());
  FromScratch reference(twice, 800, 550, 1.0);
  reference.drawTo(moment);
  EXPECT_TRUE(samePixels(session.layer(), reference.layer()));
  // Clear lets all of it go but the operations. (Pressed at an earlier
  // moment it would wait for the pen to reach the end.)
  session.seek(session.transport().end());
  const std::size_t before = session.transport().bytes();
  session.press(Command::Clear);
  EXPECT_EQ(session.transport().end(), 0);
  EXPECT_LT(session.transport().bytes(), before);
}

// A million one-pixel points of every colour, scattered: the layers kept of
// it pack badly (a run a pixel), so they outgrow their bound within the
// figure.
Figure scatteredPoints(FigureId /*id*/) {
  co_yield op::DrawWidth(1);
  std::uint32_t seed = 2006;
  for (std::int32_t i = 0; i < (1 << 20); ++i) {
    seed = seed * 1103515245U + 12345U;
    const double x = static_cast<double>((seed >> 8U) % 800U) * 15.0 + 7.0;
    const double y = static_cast<double>((seed >> 4U) % 550U) * 15.0 + 7.0;
    co_yield op::PSet(x, y, QBColor(static_cast<std::int16_t>(i % 16)));
  }
}

TEST(Timeline, KeptLayersStayWithinTheirBoundAndEveryMomentStaysExact) {
  Session session(Session::Options{.opsPerSecond = 0, .figures = scatteredPoints});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Sketch);
  session.run(ui::Extra::Finish);
  ASSERT_EQ(session.transport().end(), (1 << 20) + 1);
  // Beside the operations, at most the kept layers' bound.
  EXPECT_LE(session.transport().bytes() - session.transport().record().bytes(),
            Transport::kKeptBytes + (std::size_t{1} << 20));
  for (const std::int64_t moment :
       {std::int64_t{700000}, std::int64_t{65536 * 3 + 5}, std::int64_t{1000001}}) {
    session.seek(moment);
    FromScratch reference({FigureId::Sketch}, 800, 550, 1.0, scatteredPoints);
    reference.drawTo(moment);
    EXPECT_TRUE(samePixels(session.layer(), reference.layer())) << moment;
  }
}

TEST(Timeline, OperationsAreKeptAsTheFiguresMadeThem) {
  // Every operation of every figure, kept and read back, is the operation
  // the figure made, bit for bit.
  std::size_t made = 0;
  std::size_t kept = 0;
  for (const FigureId id : {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning}) {
    struct Keeper final : Surface {
      OpStream stream;
      std::vector<DrawOp> made;
      Status keep(const DrawOp& o) {
        stream.append(o);
        made.push_back(o);
        return kOk;
      }
      Status DrawWidth(std::int16_t w) override { return keep(op::DrawWidth(w)); }
      Status PSet(std::int16_t f, float x, float y, Colour c) override {
        return keep({.kind = OpKind::PSet, .flags = f, .x = x, .y = y, .colour = c});
      }
      Status Line(std::int16_t f, float x1, float y1, float x2, float y2, Colour c) override {
        return keep(
            {.kind = OpKind::Line, .flags = f, .x = x1, .y = y1, .x2 = x2, .y2 = y2, .colour = c});
      }
      Status Circle(std::int16_t f, float x, float y, float r, Colour c, float /*s*/, float /*e*/,
                    float /*a*/) override {
        return keep({.kind = OpKind::Circle, .flags = f, .x = x, .y = y, .radius = r, .colour = c});
      }
      Status Cls() override { return kOk; }
    } keeper;
    makeFigure(id).run(keeper);
    ASSERT_EQ(keeper.stream.size(), static_cast<std::int64_t>(keeper.made.size()));
    OpStream::Cursor cursor(keeper.stream, 0);
    for (std::size_t i = 0; i < keeper.made.size(); ++i) {
      ASSERT_EQ(cursor.next(), keeper.made[i]) << i;
    }
    // Read from anywhere: where a block begins, just before and after it.
    for (const std::int64_t from : {std::int64_t{1}, OpStream::kBlock - 1, OpStream::kBlock,
                                    OpStream::kBlock + 1, keeper.stream.size() - 1}) {
      OpStream::Cursor from_(keeper.stream, from);
      for (std::int64_t i = from; i < std::min(from + 3, keeper.stream.size()); ++i) {
        ASSERT_EQ(from_.next(), keeper.made[static_cast<std::size_t>(i)]) << from << " " << i;
      }
    }
    keeper.stream.close();
    made += keeper.made.size();
    kept += keeper.stream.bytes();
  }
  // An operation in less than 4 bytes, where the figures hand over 12 or
  // more.
  EXPECT_LT(kept, made * 4) << kept << " bytes for " << made << " operations";
}

TEST(Timeline, OperationsOfAnyValueComeBackExactly) {
  // What no figure makes but a stream must keep all the same: coordinates
  // whose bits jump from one end to the other (infinities, NaNs, -0, the
  // smallest subnormal, the largest float), a colour for every point, and
  // other operations between points, on and around the blocks' edges.
  const float special[] = {0.0F,
                           -0.0F,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(),
                           1.0F,
                           -7.5F};
  std::vector<DrawOp> made;
  std::mt19937 random(2006);
  for (std::int64_t i = 0; i < 3 * OpStream::kBlock + 7; ++i) {
    const auto pick = [&] { return special[random() % std::size(special)]; };
    const std::int64_t inBlock = i % OpStream::kBlock;
    if (inBlock == 0 || inBlock == OpStream::kBlock - 1 || random() % 50 == 0) {
      made.push_back(op::LineBox(pick(), pick(), pick(), pick(), QBColor(4)));
    } else if (random() % 50 == 0) {
      made.push_back({.kind = OpKind::PSet, .flags = 0, .x = pick(), .y = pick(), .colour = 7});
    } else {
      // Bits at random half the time: neighbours as far apart as can be.
      const auto any = [&] {
        const std::uint32_t bits = static_cast<std::uint32_t>(random());
        float f = 0.0F;
        std::memcpy(&f, &bits, sizeof f);
        return f;
      };
      made.push_back({.kind = OpKind::PSet,
                      .flags = kFlagsColourAbsolute,
                      .x = random() % 2 != 0 ? any() : pick(),
                      .y = random() % 2 != 0 ? any() : pick(),
                      .colour = static_cast<Colour>(random() % 3)});
    }
  }
  OpStream stream;
  for (const DrawOp& o : made) {
    stream.append(o);
  }
  stream.close();
  ASSERT_EQ(stream.size(), static_cast<std::int64_t>(made.size()));
  // Bit for bit: a NaN is not equal to itself as a float.
  const auto sameBits = [](const DrawOp& a, const DrawOp& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.x2, &b.x2, sizeof a.x2) == 0 &&
           std::memcmp(&a.y2, &b.y2, sizeof a.y2) == 0 && a.kind == b.kind && a.flags == b.flags &&
           a.colour == b.colour;
  };
  for (const std::int64_t from : {std::int64_t{0}, std::int64_t{1}, OpStream::kBlock - 1,
                                  OpStream::kBlock, 2 * OpStream::kBlock + 1, stream.size() - 1}) {
    OpStream::Cursor cursor(stream, from);
    for (std::int64_t i = from; i < stream.size(); ++i) {
      ASSERT_TRUE(sameBits(cursor.next(), made[static_cast<std::size_t>(i)])) << from << " " << i;
    }
  }
}

TEST(Loop, WaitsWithoutFramesDrawsTheFiguresInTurnAndStopsAtTheFirstClickOrKey) {
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.setLooping(true);
  // Idle: no frames, one wake-up after the idle time.
  EXPECT_FALSE(session.framesNeeded());
  ASSERT_TRUE(session.takeChange().nextFrame.has_value());
  EXPECT_EQ(*session.takeChange().nextFrame, Session::kLoopIdle);
  clock.now += 2s;
  session.viewerActs();  // a key: the wait starts over
  EXPECT_EQ(*session.takeChange().nextFrame, Session::kLoopIdle);
  clock.now += Session::kLoopIdle;
  session.frame();
  std::vector<Command> expected = {Command::Clear, Command::Radiating};
  EXPECT_EQ(session.history(), expected);
  EXPECT_TRUE(session.framesNeeded());
  // Each figure drawn, held, then the next, with nothing between.
  for (const Command next : {Command::Scanning, Command::Sketch, Command::Radiating}) {
    int frames = 0;
    while (session.framesNeeded() && ++frames < 100000) {
      clock.now += 16ms;
      session.frame();
    }
    EXPECT_EQ(*session.takeChange().nextFrame, Session::kLoopIdle);
    clock.now += Session::kLoopIdle - 1ms;
    session.frame();
    EXPECT_EQ(session.history().size(), expected.size());  // still held
    clock.now += 1ms;
    session.frame();
    expected.insert(expected.end(), {Command::Clear, next});
    EXPECT_EQ(session.history(), expected);
  }
  // A click mid-figure ends the run and leaves the picture as it is; it is
  // used up. The next click is the viewer's own.
  clock.now += 100ms;
  session.frame();
  const std::int64_t drawn = session.transport().end();
  EXPECT_TRUE(session.viewerActs());
  EXPECT_FALSE(session.framesNeeded());
  clock.now += 2s;
  session.frame();
  EXPECT_EQ(session.transport().end(), drawn);
  EXPECT_FALSE(session.viewerActs());
  // Turned off, nothing more.
  session.run(ui::Extra::Pause);
  session.setLooping(false);
  while (session.framesNeeded()) {
    clock.now += 16ms;
    session.frame();
  }
  EXPECT_FALSE(session.takeChange().nextFrame.has_value());
}

// A kiosk never stays stopped: the README promises that the loop starts
// again after five idle seconds, whether the click that stopped it came
// mid-figure or while a finished picture was held. Until then the picture
// stays as the click left it, at the cost of one timer and no frames.
TEST(Loop, StartsAgainFiveIdleSecondsAfterAClickMidFigureOrDuringAHold) {
  constexpr auto kReadmeIdle = 5s;
  struct Case {
    const char* what;
    bool midFigure;  // else while the finished picture is held
  };
  for (const Case c : {Case{"mid-figure", true}, Case{"during a hold", false}}) {
    SCOPED_TRACE(c.what);
    TestClock clock;
    Session session(Session::Options{.clock = clock.reader()});
    session.fitWindow(820, 560, 1.0);
    session.setLooping(true, true);  // the first run at once: the sun
    for (int frames = 0; frames < 20; ++frames) {
      clock.now += 16ms;
      session.frame();
    }
    if (!c.midFigure) {
      while (session.framesNeeded()) {
        clock.now += 16ms;
        session.frame();
      }
      clock.now += 1s;  // held
      session.frame();
    }
    ASSERT_EQ(session.drawing(), c.midFigure);
    const std::int64_t drawn = session.transport().end();
    EXPECT_TRUE(session.loopShows());
    EXPECT_TRUE(session.viewerActs());
    // Watched now: a kiosk lets the screen sleep until the next run.
    EXPECT_FALSE(session.loopShows());
    EXPECT_TRUE(session.looping());
    // Still: no frames, a timer for the idle time, the picture as it was.
    EXPECT_FALSE(session.framesNeeded());
    ASSERT_TRUE(session.takeChange().nextFrame.has_value());
    EXPECT_EQ(*session.takeChange().nextFrame, kReadmeIdle);
    clock.now += kReadmeIdle - 1ms;
    session.frame();
    EXPECT_EQ(session.transport().end(), drawn);
    EXPECT_EQ(session.history().size(), 2U);
    // Then the next run: cleared, the scanning sun drawn at the pace.
    clock.now += 1ms;
    session.frame();
    EXPECT_EQ(session.history(), (std::vector<Command>{Command::Clear, Command::Radiating,
                                                       Command::Clear, Command::Scanning}));
    EXPECT_TRUE(session.loopShows());
    EXPECT_FALSE(session.paused());
    EXPECT_TRUE(session.framesNeeded());
    clock.now += 100ms;
    session.frame();
    EXPECT_GT(session.figureOperations(), 0);
  }
}

// What the viewer does after the click is theirs: the stopped figure played
// on, or a button pressed, keeps the loop from clearing it away.
TEST(Loop, AStoppedFigureThatTheViewerTakesUpIsTheirs) {
  for (const bool playOn : {true, false}) {
    SCOPED_TRACE(playOn ? "played on" : "a button pressed");
    TestClock clock;
    Session session(Session::Options{.clock = clock.reader()});
    session.fitWindow(820, 560, 1.0);
    session.setLooping(true, true);
    clock.now += 100ms;
    session.frame();
    ASSERT_TRUE(session.viewerActs());
    if (playOn) {
      session.viewerActs();
      session.run(ui::Extra::Pause);
    } else {
      session.viewerActs();
      session.press(Command::Sketch);
    }
    for (int frames = 0; frames < 6 * 60; ++frames) {
      clock.now += 16ms;
      session.frame();
    }
    // No new run: the sun goes on, or waits with the sketch behind it.
    EXPECT_EQ(session.history(), (std::vector<Command>{Command::Clear, Command::Radiating}));
    EXPECT_NE(session.paused(), playOn);
  }
}

// The loop plays again what the viewer drew, and clears none of it: after
// the idle wait the whole timeline is replayed from its start, its finished
// picture held the idle wait, then again.
TEST(Loop, TheViewersOwnDrawingIsReplayedNeverCleared) {
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.press(Command::Radiating);
  session.run(ui::Extra::Finish);
  const std::int64_t end = session.transport().end();
  ASSERT_GT(end, 0);
  session.setLooping(true);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    clock.now += Session::kLoopIdle;
    session.frame();
    EXPECT_LT(session.transport().shown(), end) << "replayed from its start";
    EXPECT_FALSE(session.paused());
    int frames = 0;
    while (session.framesNeeded() && ++frames < 100000) {
      clock.now += 16ms;
      session.frame();
    }
    EXPECT_EQ(session.transport().shown(), end);
    EXPECT_EQ(session.history(), std::vector<Command>{Command::Radiating}) << "nothing cleared";
  }
  FromScratch reference({FigureId::Radiating}, 800, 550, 1.0);
  reference.drawTo(end);
  EXPECT_TRUE(samePixels(session.layer(), reference.layer()));
}

// A figure of a few strokes, so that a month of the loop runs in a moment.
Figure fewStrokes(FigureId id) {
  co_yield op::DrawWidth(2);
  for (int i = 0; i < 4; ++i) {
    co_yield op::PSet(150.0 + 30.0 * i, 150.0 + 30.0 * static_cast<int>(id),
                      QBColor(static_cast<std::int16_t>(9 + i)));
  }
}

// A kiosk runs for months: over a simulated month of the loop (each run
// clears, draws the three figures and holds each, about 130 000 runs), what
// the session keeps (the timeline, the commands it tells of, the figures
// shown) stays as it was after the first day, the loop keeps its turn, and
// each day's picture is the one drawn from scratch.
TEST(Loop, AMonthOfTheLoopKeepsMemoryFlatAndThePicturesExact) {
  TestClock clock;
  Session session(Session::Options{.figures = fewStrokes, .clock = clock.reader()});
  session.fitWindow(64, 48, 1.0);  // small: each run clears the layer
  session.setLooping(true, true);
  const auto start = clock.now;
  const auto day = std::chrono::hours(24);
  std::size_t afterADay = 0;
  std::int64_t waits = 0;
  int daysChecked = 0;
  while (clock.now - start < 30 * day) {
    // Frames while the pen draws, then one timer to the next figure.
    if (session.framesNeeded()) {
      clock.now += 16ms;
    } else {
      ASSERT_TRUE(session.takeChange().nextFrame.has_value());
      clock.now += std::max<Session::Clock::duration>(*session.takeChange().nextFrame, 1ms);
      ++waits;
    }
    session.frame();
    if (afterADay == 0 && clock.now - start >= day) {
      afterADay = session.transport().bytes();
    }
    // Once a day, the picture shown against the same figures drawn from
    // scratch.
    if (clock.now - start >= (daysChecked + 1) * day) {
      std::vector<FigureId> figures;
      for (const Record::Chapter& chapter : session.transport().record().chapters()) {
        figures.push_back(chapter.figure);
      }
      FromScratch reference(figures, 64, 48, 1.0, fewStrokes);
      reference.drawTo(session.transport().shown());
      EXPECT_TRUE(samePixels(session.layer(), reference.layer())) << "day " << daysChecked + 1;
      ++daysChecked;
    }
  }
  EXPECT_EQ(daysChecked, 30);
  // A run: five idle seconds, then three figures held five seconds each.
  EXPECT_GT(session.transport().record().clears(), 30 * 24 * 3600 / 21);
  EXPECT_GT(waits, 4 * 30 * 24 * 3600 / 21);
  EXPECT_LE(session.transport().bytes(), afterADay);
  EXPECT_LE(session.history().size(), 2 * CommandRunner::kHistoryKept);
  EXPECT_LE(session.figuresShown().size(), 3U);
}

// Every change tells the face when the next frame is wanted, so that each
// face follows one field: the next display frame while the pen draws, the
// loop's next figure while it waits, and never while nothing is due.
TEST(Loop, EachChangeSaysWhenTheNextFrameIsWanted) {
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  EXPECT_EQ(session.takeChange().nextFrame, std::nullopt);  // idle
  EXPECT_EQ(session.setLooping(true).nextFrame, Session::Clock::duration(5s));
  clock.now += 2s;
  EXPECT_EQ(session.frame().nextFrame, Session::Clock::duration(3s));
  EXPECT_EQ(session.press(Command::Sketch).nextFrame, Session::Clock::duration::zero());
  // Paused by the viewer, their own figure: nothing until they act.
  EXPECT_EQ(session.run(ui::Extra::Pause).nextFrame, std::nullopt);
  EXPECT_EQ(session.run(ui::Extra::Pause).nextFrame, Session::Clock::duration::zero());
  // An idle wait of the caller's own (a test's) is waited as the program's.
  Session quick(Session::Options{.clock = clock.reader(), .loopIdle = 700ms});
  quick.fitWindow(820, 560, 1.0);
  EXPECT_EQ(quick.setLooping(true).nextFrame, Session::Clock::duration(700ms));
  clock.now += 699ms;
  EXPECT_TRUE(quick.history().empty());
  EXPECT_EQ(quick.frame().nextFrame, Session::Clock::duration(1ms));
  clock.now += 1ms;
  quick.frame();
  EXPECT_EQ(quick.history(), (std::vector<Command>{Command::Clear, Command::Radiating}));
}

TEST(Loop, AScreensaverBeginsAtOnceWithTheSun) {
  TestClock clock;
  Session session(Session::Options{.clock = clock.reader()});
  session.fitWindow(820, 560, 1.0);
  session.setLooping(true, true);
  EXPECT_EQ(session.history(), (std::vector<Command>{Command::Clear, Command::Radiating}));
  clock.now += 16ms;
  session.frame();
  EXPECT_EQ(session.layer().colourAt(533, 67), QBColor(12));  // the sun's red core
}

}  // namespace
}  // namespace handdraw
