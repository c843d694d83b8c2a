#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "core/session.hpp"
#include "core/words.hpp"

namespace handdraw {

// A command's name as the viewer knows it: its button's caption, in the
// session's language.
std::string commandName(Command command, const Words& words);

// What screen readers are told when the program goes from one state to
// another (empty where nothing is to be told), and of a new pace.
std::string announceState(Session::State from, Session::State to, const Words& words);
std::string announcePace(std::int64_t opsPerSecond, const Words& words);

// What screen readers are told the picture shows, the same in both faces:
// the photograph, and the figures drawn over it since the last clear.
std::string describePicture(const Session& session);

// What the player's controls show and say at a moment, the same in both
// faces: each face draws these, and its screen reader speaks them.
//
// Time is media time: seconds of drawing at the described pace, whatever
// the pen's speed, so a second on the bar is the same second at any speed;
// the speed is shown beside it when it is not the described one.
struct PlayerView {
  PlayerView() = default;
  explicit PlayerView(const Session& session);

  // All of it as one JSON object, for the page: the fields by these names.
  [[nodiscard]] std::string json() const;

  // A moment in media time, as m:ss (whole seconds, rounded down).
  static std::string clock(std::int64_t moment);

  struct Chapter {
    std::int64_t start;
    std::string name;
  };

  std::int64_t shown = 0;  // the moment shown, and the end, in operations
  std::int64_t end = 0;
  bool paused = false;
  // The pen draws: the play button shows pause. Paused, idle or finished,
  // it shows play (at the end of a drawing, a replay), which is what P
  // does there too.
  bool playing = false;
  // A command the viewer gave waits for the paused pen: play is what they
  // want next, and the faces show it so.
  bool waits = false;
  std::string time;       // "0:04 / 0:12"
  std::string speed;      // "2×"; empty at the described pace
  std::string playLabel;  // what the play button does now: 播放, 暂停 or 重放
  std::string spoken;     // the bar's value for screen readers
  std::vector<Chapter> chapters;
};

}  // namespace handdraw
