// The transport on its own, with a producer of the test's: a small raster,
// figures of numbered points, a clock the test turns. The producer is asked
// for new drawing only while the layer shows the end of the record, never
// twice for the same operation; the pace, the pause and the steps change
// only when each operation is drawn; the kept layers stay within their
// bound; a layer that lost pixels mid-figure comes back exactly.

#include "core/transport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/record.hpp"
#include "surface/raster_surface.hpp"

namespace handdraw {
namespace {

using namespace std::chrono_literals;
using Clock = Transport::Clock;

// The i-th point of a figure: its number decides where and in what colour,
// so that two pictures agree only where the same operations were drawn in
// the same order. A figure makes the same points each time it is drawn, as
// the record expects.
DrawOp pointOf(FigureId figure, std::int64_t i) {
  const std::int64_t n = static_cast<std::int64_t>(figure) * 100'003 + i;
  return op::PSet(static_cast<double>(n % 61) * 15.0 + 7.0,
                  static_cast<double>((n / 61) % 47) * 15.0 + 7.0,
                  QBColor(static_cast<std::int16_t>(n % 15 + 1)));
}

// Figures of so many points each, one after another, the three figures in
// turn; it checks that it is asked only when the transport's layer shows
// the end, and keeps the figures it was given to make, in order: the
// reference draws them again from scratch.
class FakeProducer final : public Producer {
 public:
  FakeProducer(Surface& surface, Record& record, const Transport*& transport)
      : surface_(surface), record_(record), transport_(transport) {}

  void add(std::int64_t length) {
    const FigureId id = kTurn[added_ % 3];
    ++added_;
    waiting_.push_back({id, length});
    asked.emplace_back(id, length);
  }

  bool startWaiting() override {
    if (left_ == 0 && !waiting_.empty()) {
      figure_ = waiting_.front().first;
      left_ = waiting_.front().second;
      index_ = 0;
      waiting_.pop_front();
      record_.beginFigure(figure_);
    }
    return left_ > 0;
  }
  std::int64_t produce(std::int64_t operations) override {
    if (transport_ != nullptr && transport_->behind()) {
      askedBehind = true;
    }
    std::int64_t ran = 0;
    while (ran < operations && left_ > 0) {
      const DrawOp o = pointOf(figure_, index_++);
      record_.append(o);
      apply(surface_, o);
      ++made;
      ++ran;
      if (--left_ == 0) {
        record_.endFigure();
      }
    }
    return ran;
  }
  [[nodiscard]] bool drawing() const override { return left_ > 0; }
  [[nodiscard]] bool busy() const override { return left_ > 0 || !waiting_.empty(); }

  std::vector<std::pair<FigureId, std::int64_t>> asked;  // every figure, in order
  std::int64_t made = 0;                                 // operations produced, all told
  bool askedBehind = false;

 private:
  static constexpr FigureId kTurn[] = {FigureId::Sketch, FigureId::Radiating, FigureId::Scanning};
  Surface& surface_;
  Record& record_;
  const Transport*& transport_;
  std::deque<std::pair<FigureId, std::int64_t>> waiting_;
  std::size_t added_ = 0;
  FigureId figure_ = FigureId::Sketch;
  std::int64_t index_ = 0;
  std::int64_t left_ = 0;
};

// The reference: the first `moment` points asked for, on a fresh raster.
std::unique_ptr<RasterSurface> fromScratch(const FakeProducer& producer, std::int64_t moment,
                                           std::int32_t width, std::int32_t height) {
  auto layer = std::make_unique<RasterSurface>(width, height);
  for (const auto& [figure, length] : producer.asked) {
    for (std::int64_t i = 0; i < length && moment > 0; ++i, --moment) {
      apply(*layer, pointOf(figure, i));
    }
  }
  return layer;
}

bool samePixels(const RasterSurface& a, const std::unique_ptr<RasterSurface>& reference) {
  const RasterSurface& b = *reference;
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(
             a.bits(), b.bits(),
             static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.height()) * 4) == 0;
}

struct Rig {
  explicit Rig(std::int32_t width = 64, std::int32_t height = 48) : layer(width, height) {
    watched = &transport;
  }
  RasterSurface layer;
  Record record;
  const Transport* watched = nullptr;
  FakeProducer producer{layer, record, watched};
  Transport transport{record, layer, layer, producer};
  Clock::time_point now = Clock::time_point{} + 1h;
};

// Whatever the viewer does (paces, pauses, steps, seeks back), every
// operation is produced once, the producer is asked only at the end, and
// every moment shown is the picture drawn from scratch up to it.
TEST(Transport, TheProducerIsAskedOnlyAtTheEndAndEachOperationOnce) {
  std::mt19937 rng(20261214);
  Rig rig;
  const std::int64_t figures[] = {3000, 1, 250000, 77, 40000};
  std::int64_t total = 0;
  for (const std::int64_t length : figures) {
    rig.producer.add(length);
    total += length;
  }
  rig.transport.setOpsPerSecond(150000, rig.now);
  rig.transport.startWaiting(rig.now);
  int frames = 0;
  for (; (rig.transport.hasWork()) && frames < 100000; ++frames) {
    switch (rng() % 30) {
      case 0:
        rig.transport.setOpsPerSecond(static_cast<std::int64_t>(18750) << (rng() % 7), rig.now);
        break;
      case 1:
        rig.transport.setPaused(!rig.transport.paused(), rig.now);
        break;
      case 2:
        rig.transport.advance(1 + rng() % 5000, rig.now);
        break;
      case 3:
        rig.transport.seek(static_cast<std::int64_t>(rng() % (rig.transport.end() + 1)), rig.now);
        break;
      default:
        break;
    }
    if (rig.transport.paused() && rng() % 10 == 0) {
      rig.transport.setPaused(false, rig.now);
    }
    rig.now += 16ms;
    rig.transport.play(rig.now);
    if (frames % 97 == 0) {
      ASSERT_TRUE(samePixels(rig.layer, fromScratch(rig.producer, rig.transport.shown(), 64, 48)))
          << "frame " << frames << ", moment " << rig.transport.shown();
    }
  }
  EXPECT_FALSE(rig.producer.askedBehind);
  EXPECT_EQ(rig.producer.made, total);
  EXPECT_EQ(rig.transport.end(), total);
  EXPECT_EQ(rig.transport.shown(), total);
  EXPECT_EQ(rig.record.chapters().size(), std::size(figures));
  EXPECT_TRUE(samePixels(rig.layer, fromScratch(rig.producer, total, 64, 48)));
}

// At the pace, through a pause and a step: exactly what the clock makes
// due, with no jump where the record ends and the producer takes over.
TEST(Transport, ThePaceCarriesOnFromTheRecordIntoTheProducer) {
  Rig rig;
  rig.producer.add(100000);
  rig.transport.setOpsPerSecond(150000, rig.now);
  rig.transport.startWaiting(rig.now);
  rig.now += 100ms;
  rig.transport.play(rig.now);
  EXPECT_EQ(rig.transport.shown(), 15000);
  rig.transport.setPaused(true, rig.now);
  rig.transport.seek(5000, rig.now);  // paused, it stays so
  rig.now += 1s;
  rig.transport.play(rig.now);
  EXPECT_EQ(rig.transport.shown(), 5000);
  EXPECT_EQ(rig.transport.advance(2500, rig.now), 2500);  // a step
  EXPECT_EQ(rig.transport.shown(), 7500);
  rig.transport.setPaused(false, rig.now);
  rig.now += 50ms;  // 7500 more: to the record's end, then 0 new
  rig.transport.play(rig.now);
  EXPECT_EQ(rig.transport.shown(), 15000);
  EXPECT_EQ(rig.producer.made, 15000);
  rig.transport.setOpsPerSecond(300000, rig.now);
  rig.now += 50ms;  // 15000 new at twice the pace
  rig.transport.play(rig.now);
  EXPECT_EQ(rig.transport.shown(), 30000);
  EXPECT_EQ(rig.producer.made, 30000);
  EXPECT_FALSE(rig.producer.askedBehind);
}

// A seek keeps the play state, as a player's does: while the pen draws it
// goes on from where the seek lands, at the pace; paused, or with the
// drawing finished, it waits there.
TEST(Transport, ASeekKeepsDrawingWhereItLandsOrStaysPaused) {
  Rig rig;
  rig.producer.add(100000);
  rig.transport.setOpsPerSecond(150000, rig.now);
  rig.transport.startWaiting(rig.now);
  rig.now += 200ms;
  rig.transport.play(rig.now);
  ASSERT_EQ(rig.transport.shown(), 30000);
  rig.transport.seek(6000, rig.now);  // drawing: it goes on
  EXPECT_FALSE(rig.transport.paused());
  EXPECT_EQ(rig.transport.shown(), 6000);
  rig.now += 20ms;  // 3000 at the pace, from where it landed
  rig.transport.play(rig.now);
  EXPECT_EQ(rig.transport.shown(), 9000);
  rig.transport.setPaused(true, rig.now);
  rig.transport.seek(20000, rig.now);  // paused: it stays
  rig.now += 1s;
  rig.transport.play(rig.now);
  EXPECT_TRUE(rig.transport.paused());
  EXPECT_EQ(rig.transport.shown(), 20000);
  // The drawing finished: a seek back waits there too.
  rig.transport.setPaused(false, rig.now);
  for (int frame = 0; frame < 1000 && rig.transport.shown() < 100000; ++frame) {
    rig.now += 16ms;
    rig.transport.play(rig.now);
  }
  ASSERT_EQ(rig.transport.shown(), 100000);
  ASSERT_FALSE(rig.producer.drawing());
  rig.transport.seek(50000, rig.now);
  rig.now += 1s;
  rig.transport.play(rig.now);
  EXPECT_TRUE(rig.transport.paused());
  EXPECT_EQ(rig.transport.shown(), 50000);
}

// Pixels lost mid-figure: the figure goes on drawing where it is (what was
// lost stays lost, as on the screen), and a seek brings all of it back.
TEST(Transport, ALayerLostMidFigureComesBackExactlyOnASeek) {
  Rig rig;
  rig.producer.add(200000);
  rig.transport.setOpsPerSecond(0, rig.now);
  rig.transport.startWaiting(rig.now);
  rig.transport.advance(70000, rig.now);
  rig.layer.erase({0, 0, 64, 48});
  rig.transport.layerChanged();
  rig.transport.advance(1000, rig.now);  // fewer points than places
  EXPECT_FALSE(samePixels(rig.layer, fromScratch(rig.producer, 71000, 64, 48)));
  rig.transport.seek(71000, rig.now);
  EXPECT_TRUE(samePixels(rig.layer, fromScratch(rig.producer, 71000, 64, 48)));
  rig.transport.seek(12345, rig.now);
  EXPECT_TRUE(samePixels(rig.layer, fromScratch(rig.producer, 12345, 64, 48)));
  // A preview of any moment leaves the layer as it is.
  const auto preview = rig.transport.pictureAt(65536 + 3);
  EXPECT_TRUE(samePixels(*preview, fromScratch(rig.producer, 65536 + 3, 64, 48)));
  EXPECT_TRUE(samePixels(rig.layer, fromScratch(rig.producer, 12345, 64, 48)));
}

// Kept layers outgrow their bound on a long record of scattered points: the
// spacing widens, the bytes stay bounded, and every moment stays exact.
TEST(Transport, KeptLayersAreThinnedWithinTheirBound) {
  Rig rig(400, 300);
  rig.producer.add(3'000'000);
  rig.transport.setOpsPerSecond(0, rig.now);
  rig.transport.startWaiting(rig.now);
  rig.transport.play(rig.now);
  ASSERT_EQ(rig.transport.end(), 3'000'000);
  EXPECT_LE(rig.transport.bytes() - rig.record.bytes(),
            Transport::kKeptBytes + (std::size_t{1} << 20));
  for (const std::int64_t moment : {std::int64_t{2'999'999}, std::int64_t{1'234'567}}) {
    rig.transport.seek(moment, rig.now);
    EXPECT_TRUE(samePixels(rig.layer, fromScratch(rig.producer, moment, 400, 300))) << moment;
  }
}

}  // namespace
}  // namespace handdraw
