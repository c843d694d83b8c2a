// handdraw-page-layout: the window description as the page reads it, JSON
// in pixels of the layout, with the numbers of the program's states and the
// extra commands with their keys. tools/web.sh builds the page's window from
// it and puts it into the page, so that the window shows before the program
// has loaded, and the page and the program read one description.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "commands.hpp"
#include "page.hpp"

namespace handdraw::web {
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

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
    }
    out += ch;
  }
  return out + '"';
}

// The window description as JSON, in pixels of the layout.
std::string layoutJson() {
  const PageSize page = pageSize();
  std::string json = "{\"caption\":" + quoted(ui::kCaption) +
                     ",\"backColour\":" + quoted(hexColour(ui::kBackColour)) +
                     ",\"width\":" + std::to_string(page.width) +
                     ",\"height\":" + std::to_string(page.height) + ",\"states\":{";
  for (const Session::State state : {Session::State::Idle, Session::State::Busy,
                                     Session::State::Ended, Session::State::EndedByError}) {
    json += (state == Session::State::Idle ? "" : ",") + quoted(Session::stateName(state)) + ":" +
            std::to_string(static_cast<int>(state));
  }
  json += "},\"controls\":[";
  bool first = true;
  for (const ui::Control& c : ui::kControls) {
    json += first ? "{" : ",{";
    first = false;
    json += "\"name\":" + quoted(c.name);
    json += ",\"kind\":" + quoted(c.kind == ui::ControlKind::Label ? "label" : "button");
    json += ",\"caption\":" + quoted(c.caption);
    json += ",\"left\":" + std::to_string(ui::px(c.left));
    json += ",\"top\":" + std::to_string(ui::px(c.top));
    json += ",\"width\":" + std::to_string(ui::px(c.width));
    json += ",\"height\":" + std::to_string(ui::px(c.height));
    json += ",\"tabIndex\":" + std::to_string(c.tabIndex);
    json += ",\"command\":" + (c.command ? std::to_string(static_cast<int>(*c.command)) : "null");
    // The figure the button draws, for the tests and tools that drive the page.
    const auto figure = c.command ? figureOf(*c.command) : std::nullopt;
    json += ",\"figure\":" + (figure ? quoted(figureName(*figure)) : "null");
    json += ",\"figureId\":" + (figure ? std::to_string(static_cast<int>(*figure)) : "null");
    json += ",\"foreColour\":" + quoted(hexColour(c.foreColour));
    json += ",\"fontPixels\":" + std::to_string(c.fontPixels);
    json += "}";
  }
  // The commands beyond the buttons, with the keys the page takes for them.
  json += "],\"extras\":[";
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    json += extra.id == ui::kExtras.front().id ? "{" : ",{";
    json += "\"name\":" + quoted(extra.name) + ",\"text\":" + quoted(extra.text) + ",\"keys\":[";
    const auto& keys = extra.pageKeys.front().empty() ? extra.keys : extra.pageKeys;
    bool firstKey = true;
    for (const std::string_view key : keys) {
      if (!key.empty()) {
        json += (firstKey ? "" : ",") + quoted(key);
        firstKey = false;
      }
    }
    json += "]}";
  }
  return json + "]}";
}

}  // namespace
}  // namespace handdraw::web

int main() {
  const std::string json = handdraw::web::layoutJson();
  std::printf("%s\n", json.c_str());
  return 0;
}
