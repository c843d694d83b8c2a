#include "core/session.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "core/player_view.hpp"
#include "core/window_description.hpp"
#include "figures/figures.hpp"

namespace handdraw {

std::string_view Session::stateName(State state) {
  switch (state) {
    case State::Idle:
      return "idle";
    case State::Busy:
      return "busy";
    case State::Paused:
      return "paused";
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
      runner_(wrapped_ ? *wrapped_ : static_cast<Surface&>(layer_), record_, options_.figures),
      transport_(record_, layer_, wrapped_ ? *wrapped_ : static_cast<Surface&>(layer_), runner_),
      loop_(options_.loopIdle) {
  transport_.setOpsPerSecond(options_.opsPerSecond, now());
  loop_.becameIdle(now());
}

Session::Change Session::fitWindow(std::int32_t deviceWidth, std::int32_t deviceHeight,
                                   double ratio, AtNewRatio atNewRatio) {
  const LayerSize size = layerSizeFor(deviceWidth, deviceHeight, ratio);
  const auto [widthBefore, heightBefore, ratioBefore] =
      std::tuple(layer_.width(), layer_.height(), layer_.ratio());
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
  if (widthBefore != layer_.width() || heightBefore != layer_.height() ||
      ratioBefore != layer_.ratio()) {
    transport_.layerResized(widthBefore, heightBefore, ratioBefore);
  }
  return settle();
}

Session::Change Session::pixelsLost(const PixelRect& region) {
  layer_.erase(region);
  transport_.layerChanged();
  return settle();
}

Session::Change Session::press(Command command) {
  loop_.viewerTakesUp();  // the viewer's command waits for that figure
  loopDrewIt_ = false;    // what is drawn from now on is the viewer's
  if (command == Command::Exit) {
    // The program ends after the figure under way, not after a replay.
    transport_.toEnd(now());
  }
  runner_.submit(command);
  transport_.startWaiting(now());
  // A close never waits longer than the figure under way takes at the
  // described pace: slower, the rest is drawn at once, and Exit, which now
  // waits alone, follows it.
  if (command == Command::Exit && opsPerSecond() > 0 && opsPerSecond() < PenPace::kOpsPerSecond) {
    transport_.advance(std::numeric_limits<std::int64_t>::max(), now());
  }
  Change change = settle();
  if (commandWaits() && command != Command::Exit) {
    // Nothing moves until the viewer plays on: say so, and what waits.
    change.announcement = words_("画笔已暂停：“%1”在等待", {commandName(command, words_)});
  }
  return change;
}

Session::Change Session::frame() {
  transport_.play(now());
  // Drawings drawn again (at a new size) take the rest of the frame's
  // share, a slice at a time, so that the window never waits for all of
  // them at once.
  const Clock::time_point start = now();
  for (std::int64_t slices = 0; transport_.sharpening() && slices < kSharpenSlicesAFrame;
       ++slices) {
    transport_.sharpen(kSharpenSlice);
    if (now() - start >= kSharpenShare) {
      break;
    }
  }
  loopStep();
  return settle();
}

Session::Change Session::takeChange() { return settle(); }

Session::Change Session::showAgain() {
  transport_.showAgain();
  return settle();
}

Session::Change Session::seek(std::int64_t moment) {
  if (!runner_.ended()) {
    transport_.seek(moment, now());
  }
  return settle();
}

Session::Change Session::setLooping(bool on, bool atOnce) {
  loop_.setOn(on, atOnce, now());
  loopStep();
  Change change = settle();
  change.announcement = words_(on ? "循环播放：开" : "循环播放：关");
  return change;
}

bool Session::viewerActs() {
  if (!loop_.viewerActs(drawing(), now())) {
    return false;
  }
  if (drawing()) {
    transport_.setPaused(true, now());  // the picture stays as it is
  }
  return true;
}

void Session::noteIdle() {
  const bool idle = this->idle();
  if (idle && !wasIdle_) {
    loop_.becameIdle(now());
  }
  wasIdle_ = idle;
}

void Session::loopStep() {
  noteIdle();
  const bool stopped = loop_.stopped();
  const std::optional<FigureId> figure = loop_.due(idle(), now());
  if (!figure) {
    return;
  }
  if (transport_.end() > 0 && !loopDrewIt_) {
    // The viewer's own drawing: the loop plays it again, and clears
    // nothing of it.
    seek(0);
    transport_.setPaused(false, now());
    return;
  }
  loopDrewIt_ = true;
  transport_.toEnd(now());
  if (stopped) {
    // The stopped figure ends unseen: the run clears it at once.
    transport_.advance(std::numeric_limits<std::int64_t>::max(), now());
  }
  runner_.submit(Command::Clear);
  runner_.submit(commandDrawing(*figure));
  transport_.startWaiting(now());
}

std::optional<Session::Clock::duration> Session::nextFrame() const {
  if (framesNeeded()) {
    return Clock::duration::zero();
  }
  return loop_.wakeIn(idle(), now());
}

Session::Change Session::settle() {
  Change change;
  change.dirty = std::exchange(resized_, {}).united(layer_.takeDirty());
  const State state = this->state();
  noteIdle();
  if (state != told_) {
    change.announcement = announceState(told_, state, words_);
    told_ = state;
    change.state = state;
  }
  change.nextFrame = nextFrame();
  return change;
}

Session::Change Session::setOpsPerSecond(std::int64_t opsPerSecond) {
  transport_.setOpsPerSecond(opsPerSecond, now());
  return settle();
}

Session::Change Session::run(ui::Extra extra) {
  const std::int64_t pace = opsPerSecond();
  const std::int64_t shown = transport_.shown();
  const Record& record = transport_.record();
  std::string said;
  switch (extra) {
    case ui::Extra::Faster:
      if (pace > 0 && pace < kFastestPace) {
        setOpsPerSecond(std::min(pace * 2, kFastestPace));
      }
      said = announcePace(opsPerSecond(), words_);
      break;
    case ui::Extra::Slower:
      if (pace > kSlowestPace) {
        setOpsPerSecond(std::max(pace / 2, kSlowestPace));
      }
      said = announcePace(opsPerSecond(), words_);
      break;
    case ui::Extra::DescribedPace:
      setOpsPerSecond(PenPace::kOpsPerSecond);
      said = announcePace(opsPerSecond(), words_);
      break;
    case ui::Extra::Finish:
      transport_.advance(std::numeric_limits<std::int64_t>::max(), now());
      break;
    case ui::Extra::DropWaiting:
      runner_.dropWaiting();
      break;
    case ui::Extra::Pause:
      if (finished()) {
        return run(ui::Extra::Replay);  // at the end, play is a replay, as in a player
      }
      transport_.setPaused(!paused(), now());
      if (!paused()) {
        loop_.viewerTakesUp();  // the figure goes on: the viewer's now
        loopDrewIt_ = false;
      }
      said = words_(paused() ? "画笔暂停" : "画笔继续");
      break;
    case ui::Extra::Step:
      // One display frame at 60 a second; with no pace, the whole figure.
      transport_.advance(pace > 0 ? std::max<std::int64_t>(pace / 60, 1)
                                  : std::numeric_limits<std::int64_t>::max(),
                         now());
      break;
    case ui::Extra::SeekBack:
      return seekSaying(shown - PenPace::kOpsPerSecond);
    case ui::Extra::SeekForward:
      return seekSaying(shown + PenPace::kOpsPerSecond);
    case ui::Extra::PreviousFigure:
      return seekSaying(record.chapterStartBefore(shown));
    case ui::Extra::NextFigure:
      return seekSaying(record.chapterStartAfter(shown));
    case ui::Extra::TimelineStart:
      return seekSaying(0);
    case ui::Extra::Replay:
      if (transport_.end() > 0) {
        seek(0);
        transport_.setPaused(false, now());
      }
      break;
    case ui::Extra::Loop:
      return setLooping(!loop_.on());
    case ui::Extra::Quit:
      return press(Command::Exit);  // what 退出 does
    case ui::Extra::Save:
    case ui::Extra::SaveAnimation:
    case ui::Extra::Copy:
    case ui::Extra::TimelineBar:
    case ui::Extra::FullScreen:
    case ui::Extra::Fit:
    case ui::Extra::Keys:
      break;  // each face's own (the extras' table): nothing changes here
  }
  Change change = settle();
  if (!said.empty()) {
    change.announcement = std::move(said);
  }
  return change;
}

Session::Change Session::seekSaying(std::int64_t moment) {
  Change change = seek(moment);
  change.announcement = PlayerView(*this).spoken;
  return change;
}

Session::State Session::state() const {
  if (runner_.ended()) {
    return runner_.error() ? State::EndedByError : State::Ended;
  }
  if (!transport_.hasWork()) {
    return State::Idle;
  }
  return paused() ? State::Paused : State::Busy;
}

std::vector<FigureId> Session::figuresShown() const {
  std::vector<FigureId> figures;
  for (const Record::Chapter& chapter : record_.chapters()) {
    figures.push_back(chapter.figure);
  }
  return figures;
}

std::string Session::errorMessage() const {
  const auto& error = runner_.error();
  if (!error) {
    return {};
  }
  return "运行时错误 '" + std::to_string(error->number()) + "':\n\n" + error->text();
}

}  // namespace handdraw
