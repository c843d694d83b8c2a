#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace handdraw {

// The pen's steady pace: how many drawing operations are due at a moment,
// counted on a monotonic clock from the start of a figure.
//
// A frame that comes late (a busy machine kept the program waiting for a
// CPU) catches up all that the clock says is due, so a figure takes its
// described time under load too. A gap longer than kMaxCatchUp is a stop,
// not lateness (a suspended laptop, a stopped process): the pen pauses for
// it rather than jumping ahead by seconds of drawing at once.
class PenPace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::int64_t kOpsPerSecond = 150000;
  static constexpr std::chrono::nanoseconds kMaxCatchUp = std::chrono::seconds(1);

  // opsPerSecond 0 means no pace at all: everything is due at once.
  explicit PenPace(std::int64_t opsPerSecond = kOpsPerSecond) : opsPerSecond_(opsPerSecond) {}

  // The pen starts (or, at a new pace, goes on) at `now`, with `done`
  // operations of the figure already made.
  void start(Clock::time_point now, std::int64_t done = 0) {
    last_ = now;
    penTime_ = {};
    done_ = done;
  }

  [[nodiscard]] std::int64_t opsPerSecond() const { return opsPerSecond_; }

  // Operations of the figure due by `now`.
  std::int64_t due(Clock::time_point now) {
    if (opsPerSecond_ <= 0) {
      return INT64_MAX;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::max(now - last_, Clock::duration::zero()));
    if (elapsed <= kMaxCatchUp) {
      penTime_ += elapsed;
    }
    last_ = std::max(last_, now);
    // Exact in integers: nanoseconds x rate fits for any figure's length.
    return done_ + penTime_.count() * opsPerSecond_ / 1'000'000'000;
  }

 private:
  std::int64_t opsPerSecond_;
  Clock::time_point last_{};
  std::chrono::nanoseconds penTime_{};
  std::int64_t done_ = 0;
};

}  // namespace handdraw
