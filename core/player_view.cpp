/*
 * Turns a session's state into what the player shows and says: the time readout, the speed, the
 * play button's caption, chapter names and a spoken summary. The PlayerView constructor works
 * these out once, and json() serialises them. Figures are named by their buttons' captions from
 * the window description, through the Words catalogue.
 */
#include "core/player_view.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/json.hpp"
#include "core/pen_pace.hpp"
#include "core/session.hpp"
#include "core/window_description.hpp"

namespace handdraw {

// Searches the window's controls for the command's button; returns an empty string when no control
// carries it.
std::string commandName(Command command, const Words& words) {
  for (const ui::Control& c : ui::kControls) {
    if (c.command == command) {
      return words(c.caption);
    }
  }
  return {};
}

std::string describePicture(const Session& session) {
  const Words& words = session.words();
  std::vector<std::string> names;
  for (const FigureId id : session.figuresShown()) {
    std::string name = commandName(commandDrawing(id), words);
    // A figure drawn more than once is named once, in the order it first appears.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(std::move(name));
    }
  }
  if (names.empty()) {
    return words("风景照片");
  }
  std::string shown;
  for (const std::string& name : names) {
    shown += (shown.empty() ? std::string() : words("、")) + name;
  }
  return words("风景照片，上面画着：%1", {shown});
}

std::string announceState(Session::State from, Session::State to, const Words& words) {
  using State = Session::State;
  switch (to) {
    case State::Busy:
      return words(from == State::Paused ? "画笔继续" : "开始画图");
    case State::Paused:
      return words("画笔暂停");
    case State::Idle:
      // Reaching Idle is announced only when drawing was under way or paused; from any other state
      // nothing is said.
      return from == State::Busy || from == State::Paused ? words("画完了") : std::string();
    case State::Ended:
    case State::EndedByError:
      return words("程序已结束");
  }
  return {};
}

std::string announcePace(std::int64_t opsPerSecond, const Words& words) {
  return words("画笔速度：每秒 %1 点", {std::to_string(opsPerSecond)});
}

// Moments count operations, so seconds are the moment divided by the described pace: 9150000
// operations at 150000 a second are 61 seconds, which reads 1:01.
std::string PlayerView::clock(std::int64_t moment) {
  const std::int64_t seconds = moment / PenPace::kOpsPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

namespace {

// The pen's speed against the described pace: "2×", "0.5×", "0.125×".
std::string speedOf(std::int64_t opsPerSecond, const Words& words) {
  // The described pace gets no speed text, and a pace of 0 or less reads as all at once; otherwise
  // %g gives 300000 as 2× and 75000 as 0.5×.
  if (opsPerSecond == PenPace::kOpsPerSecond) {
    return {};
  }
  if (opsPerSecond <= 0) {
    return words("一次画完");
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g",
                static_cast<double>(opsPerSecond) / static_cast<double>(PenPace::kOpsPerSecond));
  return std::string(text) + "×";
}

}  // namespace

PlayerView::PlayerView(const Session& session)
    : shown(session.transport().shown()),
      end(session.knownEnd()),
      paused(session.paused()),
      playing(session.penMoves()),
      waits(session.commandWaits()) {
  const Words& words = session.words();
  time = clock(shown) + " / " + clock(end);
  speed = speedOf(session.opsPerSecond(), words);
  playLabel = words(playing ? "暂停" : session.finished() ? "重放" : "播放");
  std::string chapterShown;
  for (const Record::Chapter& c : session.transport().record().chapters()) {
    std::string name = commandName(commandDrawing(c.figure), words);
    // The last chapter whose start is at or before the shown moment is the one the spoken summary
    // names.
    if (c.start <= shown) {
      chapterShown = name;
    }
    // Chapters sharing a start collapse into one entry that keeps the later figure's name, so the
    // list holds one mark per moment.
    if (chapters.empty() || chapters.back().start != c.start) {
      chapters.push_back({c.start, std::move(name)});
    } else {
      chapters.back().name = std::move(name);  // a figure that drew nothing
    }
  }
  // Whole seconds at the described pace, with the shown chapter's name added once a chapter has
  // begun.
  const std::string seconds = std::to_string(shown / PenPace::kOpsPerSecond);
  const std::string total = std::to_string(end / PenPace::kOpsPerSecond);
  spoken = chapterShown.empty() ? words("第 %1 秒，共 %2 秒", {seconds, total})
                                : words("第 %1 秒，共 %2 秒，%3", {seconds, total, chapterShown});
}

std::string PlayerView::json() const {
  std::string out = "{\"shown\":";
  out += std::to_string(shown);
  out += ",\"end\":";
  out += std::to_string(end);
  out += paused ? ",\"paused\":true" : ",\"paused\":false";
  out += playing ? ",\"playing\":true" : ",\"playing\":false";
  out += waits ? ",\"waits\":true" : ",\"waits\":false";
  // Each text goes through jsonString, so quotes and control characters in a caption still give
  // valid JSON.
  for (const auto& [name, text] : {std::pair<const char*, const std::string&>{"time", time},
                                   {"speed", speed},
                                   {"playLabel", playLabel},
                                   {"spoken", spoken}}) {
    out += ",\"";
    out += name;
    out += "\":";
    out += jsonString(text);
  }
  out += ",\"chapters\":[";
  for (const Chapter& c : chapters) {
    // Only the first chapter, found by its address matching the vector's start, has no leading
    // comma.
    out += &c == chapters.data() ? "{\"start\":" : ",{\"start\":";
    out += std::to_string(c.start);
    out += ",\"name\":";
    out += jsonString(c.name);
    out += "}";
  }
  out += "]}";
  return out;
}

}  // namespace handdraw
