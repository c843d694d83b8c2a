#pragma once

// The window and its controls as fixed data. Positions and sizes are in
// twips, 15 to the pixel.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "commands.hpp"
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

}  // namespace handdraw::ui
