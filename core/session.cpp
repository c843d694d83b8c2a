#include "core/session.hpp"

#include <algorithm>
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
      runner_(wrapped_ ? *wrapped_ : static_cast<Surface&>(layer_), options_.figures) {
  runner_.setOpsPerSecond(options_.opsPerSecond, options_.clock());
}

void Session::fitWindow(std::int32_t deviceWidth, std::int32_t deviceHeight, double ratio,
                        AtNewRatio atNewRatio) {
  const LayerSize size = layerSizeFor(deviceWidth, deviceHeight, ratio);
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
}

void Session::pixelsLost(const PixelRect& region) { layer_.erase(region); }

Session::Change Session::press(Command command) {
  if (command == Command::Exit) {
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
  runner_.advance(options_.clock());
  return takeChange();
}

void Session::drawNow(std::int64_t operations) { runner_.advanceBy(operations, options_.clock()); }

Session::Change Session::takeChange() {
  Change change;
  change.dirty = std::exchange(resized_, {}).united(layer_.takeDirty());
  const State now = state();
  if (now != shown_) {
    change.announcement = announcement(shown_, now);
    shown_ = now;
    change.state = now;
  }
  return change;
}

void Session::setOpsPerSecond(std::int64_t opsPerSecond) {
  runner_.setOpsPerSecond(opsPerSecond, options_.clock());
}

bool Session::carriedOutByShell(ui::Extra extra) {
  switch (extra) {
    case ui::Extra::Save:
    case ui::Extra::Copy:
    case ui::Extra::FullScreen:
    case ui::Extra::Keys:
      return true;
    default:
      return false;
  }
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
    case ui::Extra::Save:
    case ui::Extra::Copy:
    case ui::Extra::FullScreen:
    case ui::Extra::Keys:
      break;  // the shell's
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
  return runner_.busy() ? State::Busy : State::Idle;
}

std::vector<FigureId> Session::figuresShown() const {
  std::vector<FigureId> shown;
  for (const Command command : history()) {
    if (command == Command::Clear) {
      shown.clear();
    } else if (const auto id = figureOf(command)) {
      shown.push_back(*id);
    }
  }
  return shown;
}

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

std::string Session::paceAnnouncement() const {
  return words_("画笔速度：每秒 %1 点", {std::to_string(opsPerSecond())});
}

std::string Session::pictureName(int year, int month, int day, int hour, int minute, int second) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d.png", year, month, day, hour,
                minute, second);
  return programName() + stamp;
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
