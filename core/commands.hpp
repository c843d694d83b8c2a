#pragma once

#include <optional>

#include "figures/figures.hpp"

namespace handdraw {

// What the user can ask of the window: the five buttons' commands. A close
// request (close box, window menu, Alt+F4) asks for Exit too.
enum class Command { Sketch, Radiating, Scanning, Clear, Exit };

// The figure a command draws, if it draws one: the only place that says
// which button starts which figure.
constexpr std::optional<FigureId> figureOf(Command command) {
  switch (command) {
    case Command::Sketch:
      return FigureId::Sketch;
    case Command::Radiating:
      return FigureId::Radiating;
    case Command::Scanning:
      return FigureId::Scanning;
    case Command::Clear:
    case Command::Exit:
      break;
  }
  return std::nullopt;
}

// The command that draws a figure.
constexpr Command commandDrawing(FigureId id) {
  for (const Command command : {Command::Sketch, Command::Radiating, Command::Scanning}) {
    if (figureOf(command) == id) {
      return command;
    }
  }
  return Command::Sketch;  // every figure has its command
}

}  // namespace handdraw
