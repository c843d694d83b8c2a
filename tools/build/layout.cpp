// handdraw-layout: the window's description as the scripts and the page read
// it, from the program's own, so that none of them keeps a copy.
//
//   handdraw-layout caption   the window's caption
//   handdraw-layout captions  every control's caption, one a line
//   handdraw-layout keys      every key of the extra commands, one a line
//   handdraw-layout NAME      the centre of control NAME, in pixels: "x y"
//   handdraw-layout json      the whole description as the page reads it:
//                             JSON in pixels of the layout, with the numbers
//                             of the program's states and the extra
//                             commands with their keys. tools/web.sh builds
//                             the page's window from it and puts it into the
//                             page, so that the window shows before the
//                             program has loaded.
//
// Built natively for the scripts, and for node with the web edition.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/commands.hpp"
#include "core/json.hpp"
#include "core/key_label.hpp"
#include "core/pen_pace.hpp"
#include "core/program_name.hpp"
#include "core/session.hpp"
#include "core/window_description.hpp"
#include "core/words.hpp"
#include "figures/figures.hpp"
#include "recorder/animation_recorder.hpp"

namespace handdraw {
namespace {

std::string hexColour(Colour c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = "#";
  for (const std::uint8_t v : {redOf(c), greenOf(c), blueOf(c)}) {
    s += kDigits[v >> 4U];
    s += kDigits[v & 15U];
  }
  return s;
}

std::string layoutJson() {
  const ui::WindowSize page = ui::wholeWindowSize();
  std::string json =
      "{\"caption\":" + jsonString(ui::kCaption) + ",\"programName\":" + jsonString(programName()) +
      ",\"backColour\":" + jsonString(hexColour(ui::kBackColour)) +
      ",\"width\":" + std::to_string(page.width) + ",\"height\":" + std::to_string(page.height) +
      ",\"reach\":{\"width\":" + std::to_string(reachAt(1.0).width) +
      ",\"height\":" + std::to_string(reachAt(1.0).height) +
      "},\"opsPerSecond\":" + std::to_string(PenPace::kOpsPerSecond) +
      ",\"startingPace\":{\"min\":" + std::to_string(Session::kMinStartingPace) +
      ",\"max\":" + std::to_string(Session::kMaxStartingPace) + "}" + ",\"controlsRestMs\":" +
      std::to_string(std::chrono::milliseconds(Session::kControlsRest).count());
  // What an animation is saved at: its sizes, one a scale from 1, and how
  // long the finished picture holds, by default and at most.
  json += ",\"recording\":{\"sizes\":[";
  for (int scale = 1; scale <= AnimationRecorder::kMaxScale; ++scale) {
    const LayerSize size = reachAt(scale);
    json += (scale == 1 ? "{\"width\":" : ",{\"width\":") + std::to_string(size.width) +
            ",\"height\":" + std::to_string(size.height) + "}";
  }
  json += "],\"holdMs\":" + std::to_string(AnimationRecorder::kDefaultHoldMs) +
          ",\"maxHoldMs\":" + std::to_string(AnimationRecorder::kMaxHoldMs) + "},\"states\":{";
  for (const Session::State state :
       {Session::State::Idle, Session::State::Busy, Session::State::Paused, Session::State::Ended,
        Session::State::EndedByError}) {
    json += state == Session::State::Idle ? "" : ",";
    json += jsonString(Session::stateName(state)) + ":" + std::to_string(static_cast<int>(state));
  }
  json += "},\"controls\":[";
  bool first = true;
  for (const ui::Control& c : ui::kControls) {
    json += first ? "{" : ",{";
    first = false;
    json += "\"name\":" + jsonString(c.name);
    json += ",\"kind\":" + jsonString(c.kind == ui::ControlKind::Label ? "label" : "button");
    json += ",\"caption\":" + jsonString(c.caption);
    json += ",\"left\":" + std::to_string(ui::px(c.left));
    json += ",\"top\":" + std::to_string(ui::px(c.top));
    json += ",\"width\":" + std::to_string(ui::px(c.width));
    json += ",\"height\":" + std::to_string(ui::px(c.height));
    json += ",\"tabIndex\":" + std::to_string(c.tabIndex);
    json += ",\"command\":" + (c.command ? std::to_string(static_cast<int>(*c.command)) : "null");
    // The figure the button draws, for the tests and tools that drive the page.
    const auto figure = c.command ? figureOf(*c.command) : std::nullopt;
    json += ",\"figure\":" + (figure ? jsonString(figureName(*figure)) : "null");
    json += ",\"figureId\":" + (figure ? std::to_string(static_cast<int>(*figure)) : "null");
    json += ",\"foreColour\":" + jsonString(hexColour(c.foreColour));
    json += ",\"fontPixels\":" + std::to_string(c.fontPixels);
    json += "}";
  }
  // The commands beyond the buttons, in the order the page hands them to
  // the program by, with the keys the page takes for them and those keys
  // as people read them in either language, whether only the page can
  // carry them out, whether they show the player, their menu group (a
  // number, in the groups' order) and whether they are modes.
  json += "],\"extras\":[";
  const Words chinese(Language::Chinese);
  const Words english(Language::English);
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    json += extra.id == ui::kExtras.front().id ? "{" : ",{";
    json += "\"name\":" + jsonString(extra.name) + ",\"text\":" + jsonString(extra.text) +
            ",\"face\":" + (extra.by == ui::CarriedOutBy::Face ? "true" : "false") +
            ",\"showsPlayer\":" + (ui::showsPlayer(extra.id) ? "true" : "false") +
            ",\"group\":" + std::to_string(static_cast<int>(extra.group)) +
            ",\"mode\":" + (extra.mode ? "true" : "false");
    const auto& keys = extra.pageKeys.front().empty() ? extra.keys : extra.pageKeys;
    const auto list = [&keys](const char* name, const auto& say) {
      std::string out = std::string(",\"") + name + "\":[";
      bool first = true;
      for (const std::string_view key : keys) {
        if (!key.empty()) {
          out += first ? "" : ",";
          out += jsonString(say(key));
          first = false;
        }
      }
      return out + "]";
    };
    json += list("keys", [](std::string_view key) { return std::string(key); });
    json += list("keyLabels", [&chinese](std::string_view key) { return keyLabel(key, chinese); });
    json += list("keyLabelsEnglish",
                 [&english](std::string_view key) { return keyLabel(key, english); });
    json += "}";
  }
  // The program's words in English, by their Chinese source, for the
  // page's own texts: those the page shows, no more.
  json += "],\"english\":{";
  bool firstWord = true;
  for (const Words::Entry& entry : Words::catalogue()) {
    if (entry.context != "extras" && entry.context != "spoken" && entry.context != "page" &&
        entry.context != "animation") {
      continue;
    }
    json += firstWord ? "" : ",";
    json += jsonString(entry.source) + ":" + jsonString(entry.english);
    firstWord = false;
  }
  return json + "}}";
}

}  // namespace
}  // namespace handdraw

int main(int argc, char** argv) {
  using handdraw::ui::kControls;
  const std::string_view what = argc == 2 ? argv[1] : "";
  if (what == "caption") {
    std::printf("%.*s\n", static_cast<int>(handdraw::ui::kCaption.size()),
                handdraw::ui::kCaption.data());
    return 0;
  }
  if (what == "captions") {
    for (const auto& c : kControls) {
      std::printf("%.*s\n", static_cast<int>(c.caption.size()), c.caption.data());
    }
    return 0;
  }
  if (what == "keys") {
    for (const auto& extra : handdraw::ui::kExtras) {
      for (const std::string_view key : extra.keys) {
        if (!key.empty()) {
          std::printf("%.*s\n", static_cast<int>(key.size()), key.data());
        }
      }
    }
    return 0;
  }
  if (what == "json") {
    std::printf("%s\n", handdraw::layoutJson().c_str());
    return 0;
  }
  for (const auto& c : kControls) {
    if (c.name == what) {
      std::printf("%d %d\n", handdraw::ui::px(c.left + c.width / 2),
                  handdraw::ui::px(c.top + c.height / 2));
      return 0;
    }
  }
  std::fprintf(stderr, "usage: handdraw-layout caption|captions|keys|json|CONTROL_NAME\n");
  return 2;
}
