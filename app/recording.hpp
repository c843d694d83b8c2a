#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "core/animation_format.hpp"
#include "core/words.hpp"
#include "recorder/animation_recorder.hpp"

namespace handdraw {

// The encoder of an animation format.
std::unique_ptr<AnimationEncoder> animationEncoderFor(AnimationFormat format, const Words& words);

// The still picture (see StillPicture), as opaque ARGB32, at a device pixel
// ratio: what a recording's frames are drawn over.
QImage pictureWithoutDrawings(double ratio);

// Writes an animation of figures being drawn over the photograph, one after
// another, as the window shows them (see AnimationRecorder), in the format
// the file's ending asks for (.webp, .gif, .mp4), `scale` times the
// described window's size, drawn at that size. Every frame is the window's
// picture at that moment, so the last one equals the picture saved after
// the figures (exactly in WebP; in the palette in GIF; as H.264 keeps it in
// MP4). `file` is written as FileWriter writes, or "-" is standard output.
// Needs a QApplication; draws no window on any display. Returns what went
// wrong, or nothing.
std::string recordAnimation(const AnimationRecorder::Choices& choices, int scale,
                            const std::string& file, const Words& words = Words(),
                            const AnimationRecorder::Progress& progress = {});

// The same over a still picture made already at ratio `scale`
// (pictureWithoutDrawings), to a file whose ending and place were checked:
// needs no toolkit, so it runs on any thread.
std::string recordAnimationOver(const QImage& ground, int scale,
                                const AnimationRecorder::Choices& choices, const std::string& file,
                                const Words& words = Words(),
                                const AnimationRecorder::Progress& progress = {});

}  // namespace handdraw
