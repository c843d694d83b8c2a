#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pen_pace.hpp"
#include "core/words.hpp"
#include "figures/figures.hpp"

namespace handdraw {

// Writes an animated WebP of figures being drawn over the photograph, one
// after another, as the window shows them: from the moment the first one's
// button is pressed, one frame every 1/30 s of the pen at `opsPerSecond`,
// until the last is finished. A timeline is recorded by its figures.
// Every frame is the window's picture (Form1::picture) at that moment,
// losslessly, so the last one equals the picture saved after the figure.
// `file` is written as FileWriter writes, or "-" is standard output.
// Needs a QApplication; draws no window on any display. Returns what went
// wrong, or nothing.
// The still picture (see StillPicture), as opaque ARGB32, at the device
// pixel ratio a window of the program has on this screen: what a
// recording's frames are drawn over.
QImage pictureWithoutDrawings(double& ratio);

std::string recordFigures(const std::vector<FigureId>& figures, const std::string& file,
                          std::int64_t opsPerSecond = PenPace::kOpsPerSecond,
                          const Words& words = Words());

}  // namespace handdraw
