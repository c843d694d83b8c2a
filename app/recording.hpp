#pragma once

#include <cstdint>
#include <string>

#include "core/pen_pace.hpp"
#include "core/words.hpp"
#include "figures/figures.hpp"

namespace handdraw {

// The recording's frame rate, and how much the pen draws between frames at
// its described pace.
constexpr int kRecordingFramesPerSecond = 30;

// Writes an animated WebP of a figure being drawn over the photograph, as
// the window shows it: from the moment its button is pressed, one frame
// every 1/30 s of the pen at `opsPerSecond`, until the figure is finished.
// Every frame is the window's picture (Form1::picture) at that moment,
// losslessly, so the last one equals the picture saved after the figure.
// `file` is written as FileWriter writes, or "-" is standard output.
// Needs a QApplication; draws no window on any display. Returns what went
// wrong, or nothing.
std::string recordFigure(FigureId id, const std::string& file,
                         std::int64_t opsPerSecond = PenPace::kOpsPerSecond,
                         const Words& words = Words());

}  // namespace handdraw
