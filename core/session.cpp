#include "core/session.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "core/window_description.hpp"
#include "figures/figures.hpp"

namespace handdraw {

std::string_view Session::stateName(State state) {
  switch (state) {
    case State::Idle:
      return "idle";
    case State::Busy:
      return "busy";
    case State::Ended:
      return "ended";
    case State::EndedByError:
      return "endedByError";
  }
  return {};
}

Session::Session(Options options)
    : options_(std::move(options)),
      words_(options_.language),
      layer_(0, 0),
      wrapped_(options_.wrapLayer ? options_.wrapLayer(layer_) : nullptr),
      timeline_(wrapped_ ? *wrapped_ : static_cast<Surface&>(layer_), layer_),
      runner_(timeline_,
              [this](FigureId id) {
                timeline_.beginFigure(id);
                return options_.figures(id);
              }),
      idleSince_(options_.clock()) {
  runner_.setOpsPerSecond(options_.opsPerSecond, options_.clock());
}

void Session::fitWindow(std::int32_t deviceWidth, std::int32_t deviceHeight, double ratio,
                        AtNewRatio atNewRatio) {
  const LayerSize size = layerSizeFor(deviceWidth, deviceHeight, ratio);
  const PixelRect before{0, 0, layer_.width(), layer_.height()};
  const double ratioBefore = layer_.ratio();
  try {
    if (ratio != layer_.ratio()) {
      if (atNewRatio == AtNewRatio::KeepDrawings) {
        layer_.resample(size.width, size.height, ratio);
      } else {
        layer_.rescale(size.width, size.height, ratio);
      }
      resized_ = {0, 0, size.width, size.height};
    } else {
      layer_.resize(size.width, size.height);
    }
  } catch (const std::bad_alloc&) {
    if (!runner_.ended()) {
      runner_.fail(RuntimeError::of(RuntimeError::kOutOfMemory));
    }
  }
  if (before != PixelRect{0, 0, layer_.width(), layer_.height()} || ratioBefore != layer_.ratio()) {
    timeline_.layerResized(before.width, before.height, ratioBefore);
  }
}

void Session::pixelsLost(const PixelRect& region) {
  layer_.erase(region);
  timeline_.layerChanged();
}

Session::Change Session::press(Command command) {
  loopStopped_ = false;  // the viewer's command waits for that figure
  if (command == Command::Exit) {
    // The program ends after the figure under way, not after a replay.
    showMoment(timeline_.end());
    setPaused(false);
  }
  runner_.submit(command, options_.clock());
  // A close never waits longer than the figure under way takes at the
  // described pace: slower, the rest is drawn at once, and Exit, which now
  // waits alone, follows it.
  if (command == Command::Exit && opsPerSecond() > 0 && opsPerSecond() < PenPace::kOpsPerSecond) {
    drawNow(std::numeric_limits<std::int64_t>::max());
  }
  return takeChange();
}

Session::Change Session::frame() {
  const Clock::time_point now = options_.clock();
  if (timeline_.behind()) {
    if (!paused()) {
      showMoment(replayPace_.due(now));
    }
  } else {
    runner_.advance(now);
  }
  loopStep(now);
  return takeChange();
}

void Session::drawNow(std::int64_t operations) {
  if (timeline_.behind()) {
    // Through the timeline first, to the end of the figure shown.
    const std::int64_t shown = timeline_.shown();
    const std::int64_t room = timeline_.figureStartAfter(shown) - shown;
    showMoment(shown + std::min(operations, room));
    if (timeline_.behind() || operations <= room) {
      return;
    }
    operations -= room;
  }
  runner_.advanceBy(operations, options_.clock());
}

void Session::showMoment(std::int64_t moment) {
  timeline_.show(moment);
  runner_.setHeld(timeline_.behind(), options_.clock());
}

void Session::setPaused(bool paused) {
  runner_.setPaused(paused, options_.clock());
  if (!paused) {
    loopStopped_ = false;  // the figure goes on: the viewer's now
    restartReplayPace();
  }
}

void Session::restartReplayPace() {
  replayPace_ = PenPace(opsPerSecond());
  replayPace_.start(options_.clock(), timeline_.shown());
}

Session::Change Session::showAgain() {
  showMoment(timeline_.shown());
  return takeChange();
}

Session::Change Session::seek(std::int64_t moment) {
  if (runner_.ended()) {
    return takeChange();
  }
  setPaused(true);
  showMoment(moment);
  Change change = takeChange();
  change.announcement = timelineAnnouncement();
  return change;
}

std::int64_t Session::secondOfDrawing() const {
  return opsPerSecond() > 0 ? opsPerSecond() : PenPace::kOpsPerSecond;
}

Session::Change Session::setLooping(bool on, bool atOnce) {
  looping_ = on;
  loopRunning_ = false;
  const Clock::time_point now = options_.clock();
  idleSince_ = atOnce ? now - kLoopIdle : now;
  if (on) {
    loopStep(now);
  }
  Change change = takeChange();
  change.announcement = words_(on ? "循环播放：开" : "循环播放：关");
  return change;
}

bool Session::viewerActs() {
  idleSince_ = options_.clock();
  if (!loopRunning_) {
    return false;
  }
  loopRunning_ = false;
  if (drawing()) {
    setPaused(true);  // the picture stays as it is
    loopStopped_ = true;
  }
  return true;
}

bool Session::idleForLoop() const {
  // A figure of the loop's that the viewer stopped is no work of theirs:
  // the picture waits as an idle one does, and the loop goes on after it.
  return (state() == State::Idle && shown_ == State::Idle) || loopStopped_;
}

std::optional<Session::Clock::duration> Session::wakeIn() const {
  if (!looping_ || !idleForLoop()) {
    return std::nullopt;
  }
  return std::max<Clock::duration>(idleSince_ + kLoopIdle - options_.clock(),
                                   Clock::duration::zero());
}

void Session::loopStep(Clock::time_point now) {
  // Idle as the shell was last told: idle since then.
  if (!looping_ || !idleForLoop() || now - idleSince_ < kLoopIdle) {
    return;
  }
  // The sun first: a screensaver shows colour at once.
  static constexpr std::array<FigureId, 3> kLoopOrder = {FigureId::Radiating, FigureId::Scanning,
                                                         FigureId::Sketch};
  const bool stopped = std::exchange(loopStopped_, false);
  showMoment(timeline_.end());
  setPaused(false);
  if (stopped) {
    // The stopped figure ends unseen: the run clears it at once.
    runner_.advanceBy(std::numeric_limits<std::int64_t>::max(), now);
  }
  loopRunning_ = true;
  runner_.submit(Command::Clear, now);
  runner_.submit(commandDrawing(kLoopOrder[loopNext_]), now);
  loopNext_ = (loopNext_ + 1) % kLoopOrder.size();
}

Session::Change Session::takeChange() {
  // A figure that has ended gives back the room its kept operations had
  // to grow in.
  if (!runner_.drawing()) {
    timeline_.endFigure();
  }
  Change change;
  change.dirty = std::exchange(resized_, {}).united(layer_.takeDirty());
  const State now = state();
  if (now != shown_) {
    change.announcement = announcement(shown_, now);
    if (now == State::Idle) {
      idleSince_ = options_.clock();
    }
    shown_ = now;
    change.state = now;
  }
  change.nextFrame = framesNeeded() ? std::optional(Clock::duration::zero()) : wakeIn();
  return change;
}

void Session::setOpsPerSecond(std::int64_t opsPerSecond) {
  runner_.setOpsPerSecond(opsPerSecond, options_.clock());
  restartReplayPace();
}

Session::Change Session::run(ui::Extra extra) {
  const std::int64_t pace = opsPerSecond();
  std::string said;
  switch (extra) {
    case ui::Extra::Faster:
      if (pace > 0 && pace < kFastestPace) {
        setOpsPerSecond(std::min(pace * 2, kFastestPace));
      }
      said = paceAnnouncement();
      break;
    case ui::Extra::Slower:
      if (pace > kSlowestPace) {
        setOpsPerSecond(std::max(pace / 2, kSlowestPace));
      }
      said = paceAnnouncement();
      break;
    case ui::Extra::DescribedPace:
      setOpsPerSecond(PenPace::kOpsPerSecond);
      said = paceAnnouncement();
      break;
    case ui::Extra::Finish:
      drawNow(std::numeric_limits<std::int64_t>::max());
      break;
    case ui::Extra::DropWaiting:
      runner_.dropWaiting();
      break;
    case ui::Extra::Pause:
      setPaused(!paused());
      said = pauseAnnouncement();
      break;
    case ui::Extra::Step:
      // One display frame at 60 a second; with no pace, the whole figure.
      drawNow(pace > 0 ? std::max<std::int64_t>(pace / 60, 1)
                       : std::numeric_limits<std::int64_t>::max());
      break;
    case ui::Extra::SeekBack:
      return seek(timeline_.shown() - secondOfDrawing());
    case ui::Extra::SeekForward:
      return seek(timeline_.shown() + secondOfDrawing());
    case ui::Extra::PreviousFigure:
      return seek(timeline_.figureStartBefore(timeline_.shown()));
    case ui::Extra::NextFigure:
      return seek(timeline_.figureStartAfter(timeline_.shown()));
    case ui::Extra::TimelineStart:
      return seek(0);
    case ui::Extra::Replay:
      if (timeline_.end() > 0) {
        seek(0);
        setPaused(false);
      }
      break;
    case ui::Extra::Loop:
      return setLooping(!looping_);
    case ui::Extra::Save:
    case ui::Extra::SaveAnimation:
    case ui::Extra::Copy:
    case ui::Extra::TimelineBar:
    case ui::Extra::FullScreen:
    case ui::Extra::Keys:
      break;  // each face's own (the extras' table): nothing changes here
  }
  Change change = takeChange();
  if (!said.empty()) {
    change.announcement = std::move(said);
  }
  return change;
}

Session::State Session::state() const {
  if (runner_.ended()) {
    return runner_.error() ? State::EndedByError : State::Ended;
  }
  // The pen going through the timeline again draws as a figure does.
  return runner_.busy() || (timeline_.behind() && !paused()) ? State::Busy : State::Idle;
}

std::vector<FigureId> Session::figuresShown() const { return timeline_.figures(); }

std::string Session::description() const {
  std::vector<std::string> names;
  for (const FigureId id : figuresShown()) {
    for (const ui::Control& c : ui::kControls) {
      if (c.command && figureOf(*c.command) == id) {
        std::string name = words_(c.caption);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
          names.push_back(std::move(name));
        }
      }
    }
  }
  if (names.empty()) {
    return words_("风景照片");
  }
  std::string shown;
  for (const std::string& name : names) {
    shown += (shown.empty() ? std::string() : words_("、")) + name;
  }
  return words_("风景照片，上面画着：%1", {shown});
}

std::string Session::announcement(State from, State to) const {
  if (to == State::Busy && from != State::Busy) {
    return words_("开始画图");
  }
  if (to == State::Idle && from == State::Busy) {
    return words_("画完了");
  }
  if (to == State::Ended || to == State::EndedByError) {
    return words_("程序已结束");
  }
  return {};
}

std::string Session::pauseAnnouncement() const {
  return words_(paused() ? "画笔暂停" : "画笔继续");
}

std::string Session::timelineAnnouncement() const {
  const auto seconds = [this](std::int64_t moment) {
    const std::int64_t tenths = moment * 10 / secondOfDrawing();
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  };
  return words_("时间轴：第 %1 秒，共 %2 秒",
                {seconds(timeline_.shown()), seconds(timeline_.end())});
}

std::string Session::paceAnnouncement() const {
  return words_("画笔速度：每秒 %1 点", {std::to_string(opsPerSecond())});
}

std::string Session::pictureName(int year, int month, int day, int hour, int minute, int second,
                                 std::string_view ending) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d.", year, month, day, hour, minute,
                second);
  return programName() + stamp + std::string(ending);
}

std::string Session::programName() {
  const std::string_view caption = ui::kCaption;
  return std::string(caption.substr(0, caption.find(' ')));
}

std::string Session::errorMessage() const {
  const auto& error = runner_.error();
  if (!error) {
    return {};
  }
  return "运行时错误 '" + std::to_string(error->number()) + "':\n\n" + error->text();
}

}  // namespace handdraw
