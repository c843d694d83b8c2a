#pragma once

// The window and its controls as fixed data. Positions and sizes are in
// twips, 15 to the pixel.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/commands.hpp"
#include "figures/figures.hpp"
#include "surface/colour.hpp"
#include "surface/pixel_rules.hpp"

namespace handdraw::ui {

// Twips to pixels of the layout; every position and size is a whole number
// of pixels.
constexpr int px(int twips) { return twips / static_cast<int>(kTwipsPerPixel); }

constexpr std::string_view kCaption = "模拟手工画图 Torvane 2006.11.";
constexpr Colour kBackColour = rgb(0, 128, 0);
constexpr int kClientWidthTwips = 4680;
constexpr int kClientHeightTwips = 3195;

// The faces the captions are drawn in, built into the program so that they
// look the same on every machine: a regular-script face standing in for the
// labels' 楷体_GB2312, and a face for the buttons' captions.
constexpr std::string_view kLabelFace = "Handdraw Kai";
constexpr std::string_view kButtonFace = "Handdraw Sans";

enum class ControlKind { Label, PushButton };

struct Control {
  std::string_view name;
  ControlKind kind;
  std::string_view caption;
  int left, top, width, height;  // twips
  int tabIndex;
  std::optional<Command> command;  // what a Click runs; buttons only
  Colour foreColour;               // labels only
  int fontPixels;                  // labels only: 26.25 pt and 15.75 pt at 96 dpi
};

constexpr std::array<Control, 8> kControls = {{
    {"Label1", ControlKind::Label, "模拟手工画图", 1080, 6720, 3375, 495, 3, std::nullopt,
     rgb(255, 255, 0), 35},
    {"Label2", ControlKind::Label, "Torvane", 1080, 7560, 1815, 375, 4, std::nullopt,
     rgb(0, 255, 0), 21},
    {"Label3", ControlKind::Label, "2006.11.", 3120, 7560, 1455, 375, 5, std::nullopt,
     rgb(0, 192, 192), 21},
    {"CmdMysght", ControlKind::PushButton, "模拟手工画图", 5160, 7440, 1575, 375, 0,
     Command::Sketch, 0, 0},
    {"CmdWsyg", ControlKind::PushButton, "外射阳光", 6960, 7440, 975, 375, 7, Command::Radiating, 0,
     0},
    {"CmdSmyg", ControlKind::PushButton, "扫描阳光", 8160, 7440, 975, 375, 6, Command::Scanning, 0,
     0},
    {"CmdCls", ControlKind::PushButton, "清除", 9360, 7440, 975, 375, 1, Command::Clear, 0, 0},
    {"CmdExit", ControlKind::PushButton, "退出", 10560, 7440, 975, 375, 2, Command::Exit, 0, 0},
}};

// The whole window, every control and the figures' whole reach in view, in
// pixels of the layout: the size the page shows it at.
struct WindowSize {
  int width;
  int height;
};
constexpr WindowSize wholeWindowSize() {
  int width = static_cast<int>(kReachWidthTwips);
  int height = static_cast<int>(kReachHeightTwips);
  for (const Control& c : kControls) {
    width = std::max(width, c.left + c.width);
    height = std::max(height, c.top + c.height);
  }
  return {px(width), px(height)};
}

// The commands beyond the buttons, offered by keys and menus in the window
// and the page alike, in the order the menus list them. Keys are written as
// the toolkit reads them ("Ctrl+S", "Num++" for the keypad's +); the page
// names the keys of its events the same way. Where the page cannot take a
// key (the browser keeps F11), it has keys of its own.
enum class Extra {
  Save,
  SaveAnimation,
  Copy,
  Quit,
  Faster,
  Slower,
  DescribedPace,
  Finish,
  DropWaiting,
  Pause,
  Step,
  SeekBack,
  SeekForward,
  PreviousFigure,
  NextFigure,
  TimelineStart,
  Replay,
  TimelineBar,
  Loop,
  FullScreen,
  Fit,
  Keys
};

// Who carries out an extra command: the session, the same in both faces,
// or each face itself, for what only a toolkit or a browser can do (a
// dialog, the clipboard, full screen).
enum class CarriedOutBy : std::uint8_t { Session, Face };

// The menus' groups, in their order, each set off from the next.
enum class MenuGroup : std::uint8_t { Picture, Pen, Timeline, View, Help };

struct ExtraCommand {
  Extra id;
  CarriedOutBy by;
  std::string_view name;  // how the page knows it
  std::string_view text;
  MenuGroup group;
  // A mode, on or off: menus mark it when it is on.
  bool mode;
  std::array<std::string_view, 3> keys;      // as the key tables name them
  std::array<std::string_view, 3> pageKeys;  // where the page's differ
};

// One command a line: id, who carries it out, its name in the page, its
// words, its menu group, whether it is a mode, its keys, the page's.
// clang-format off
constexpr std::array<ExtraCommand, 22> kExtras = {{
    {Extra::Save, CarriedOutBy::Face, "save", "保存图片…", MenuGroup::Picture, false, {"Ctrl+S"}, {}},
    {Extra::SaveAnimation, CarriedOutBy::Face, "saveAnimation", "保存动画…", MenuGroup::Picture, false, {"Ctrl+Shift+S"}, {}},
    {Extra::Copy, CarriedOutBy::Face, "copy", "复制图片", MenuGroup::Picture, false, {"Ctrl+C"}, {}},
    {Extra::Quit, CarriedOutBy::Session, "quit", "退出", MenuGroup::Picture, false, {"Ctrl+Q"}, {}},
    {Extra::Faster, CarriedOutBy::Session, "faster", "加快画笔", MenuGroup::Pen, false, {"+", "=", "Num++"}, {}},
    {Extra::Slower, CarriedOutBy::Session, "slower", "减慢画笔", MenuGroup::Pen, false, {"-", "Num+-"}, {}},
    {Extra::DescribedPace, CarriedOutBy::Session, "describedPace", "原速", MenuGroup::Pen, false, {"0", "Num+0"}, {}},
    {Extra::Finish, CarriedOutBy::Session, "finish", "立即画完", MenuGroup::Pen, false, {"End"}, {}},
    {Extra::DropWaiting, CarriedOutBy::Session, "dropWaiting", "取消等待的图形", MenuGroup::Pen, false, {"Esc"}, {}},
    {Extra::Pause, CarriedOutBy::Session, "pause", "暂停", MenuGroup::Timeline, true, {"P", "K", "Pause"}, {}},
    {Extra::Step, CarriedOutBy::Session, "step", "单步", MenuGroup::Timeline, false, {"."}, {}},
    {Extra::SeekBack, CarriedOutBy::Session, "seekBack", "后退一秒", MenuGroup::Timeline, false, {"Left"}, {}},
    {Extra::SeekForward, CarriedOutBy::Session, "seekForward", "前进一秒", MenuGroup::Timeline, false, {"Right"}, {}},
    {Extra::PreviousFigure, CarriedOutBy::Session, "previousFigure", "上一个图形", MenuGroup::Timeline, false, {"Shift+Left"}, {}},
    {Extra::NextFigure, CarriedOutBy::Session, "nextFigure", "下一个图形", MenuGroup::Timeline, false, {"Shift+Right"}, {}},
    {Extra::TimelineStart, CarriedOutBy::Session, "timelineStart", "回到开头", MenuGroup::Timeline, false, {"Home"}, {}},
    {Extra::Replay, CarriedOutBy::Session, "replay", "重放", MenuGroup::Timeline, false, {"R"}, {}},
    {Extra::TimelineBar, CarriedOutBy::Face, "timelineBar", "时间轴", MenuGroup::Timeline, true, {"T"}, {}},
    {Extra::Loop, CarriedOutBy::Session, "loop", "循环播放", MenuGroup::Timeline, true, {"L"}, {}},
    {Extra::FullScreen, CarriedOutBy::Face, "fullScreen", "全屏", MenuGroup::View, true, {"F11"}, {"F"}},
    {Extra::Fit, CarriedOutBy::Face, "fit", "适合窗口大小", MenuGroup::View, true, {"F"}, {"G"}},
    {Extra::Keys, CarriedOutBy::Face, "keys", "按键说明", MenuGroup::Help, false, {"F1", "?"}, {}},
}};
// clang-format on

// The table lists every Extra once, in the enum's order: the page knows an
// extra by its place in it.
static_assert(
    [] {
      for (std::size_t i = 0; i < kExtras.size(); ++i) {
        if (static_cast<std::size_t>(kExtras[i].id) != i) {
          return false;
        }
      }
      return true;
    }(),
    "the extras' table lists every Extra once, in the enum's order");
// Each group's commands stand together, so that a menu sets the groups off
// where the group changes.
static_assert(
    [] {
      for (std::size_t i = 1; i < kExtras.size(); ++i) {
        if (kExtras[i].group < kExtras[i - 1].group) {
          return false;
        }
      }
      return true;
    }(),
    "the extras' table lists each menu group's commands together, in the groups' order");

// The extras that steer playback: using one shows the player's controls a
// while, in both faces.
constexpr bool showsPlayer(Extra extra) {
  switch (extra) {
    case Extra::Pause:
    case Extra::Step:
    case Extra::SeekBack:
    case Extra::SeekForward:
    case Extra::PreviousFigure:
    case Extra::NextFigure:
    case Extra::TimelineStart:
    case Extra::Replay:
      return true;
    case Extra::Save:
    case Extra::SaveAnimation:
    case Extra::Copy:
    case Extra::Quit:
    case Extra::Faster:
    case Extra::Slower:
    case Extra::DescribedPace:
    case Extra::Finish:
    case Extra::DropWaiting:
    case Extra::TimelineBar:
    case Extra::Loop:
    case Extra::FullScreen:
    case Extra::Fit:
    case Extra::Keys:
      return false;
  }
  return false;
}

}  // namespace handdraw::ui
