#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QObject>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pen_pace.hpp"
#include "core/session.hpp"
#include "qtface/frame_driver.hpp"
#include "qtface/still_picture.hpp"

namespace handdraw {

// How the screensaver draws: the pen's pace, and whether it shows the
// photograph alone (drawings beyond it cut off) or the whole window, labels
// and date included.
struct SaverOptions {
  std::int64_t opsPerSecond = PenPace::kOpsPerSecond;
  bool pictureOnly = false;
};

// The program as a screensaver on X11: the loop drawn into a window of
// another program's (XScreenSaver's, or the screen's root), with no window
// of its own. The window's picture (or the photograph alone) and the
// drawings are fitted into that window at its device resolution, up to
// kMaxRatio, centred on black. It draws into a TrueColor window 24 or 32 bits
// deep, and refuses any other drawable in one line.
//
// It ends, with status 0, when the window is destroyed; SIGTERM, as
// XScreenSaver sends it, ends it the same (see main).
class Screensaver final : public QObject, public QAbstractNativeEventFilter {
 public:
  // The window to draw into: the one given, else XSCREENSAVER_WINDOW where
  // it is set, else the screen's root. Nothing when the value of
  // XSCREENSAVER_WINDOW is no window number.
  static std::optional<std::uint32_t> targetWindow(std::optional<std::uint32_t> given);
  // The root window of every screen of the display, as XScreenSaver gives
  // each screen a window of its own: a screensaver on the root draws on
  // them all. Empty where the program runs on no X11 display.
  static std::vector<std::uint32_t> roots();

  Screensaver(std::uint32_t window, Language language, SaverOptions options = {});
  ~Screensaver() override;
  Screensaver(const Screensaver&) = delete;
  Screensaver& operator=(const Screensaver&) = delete;
  Screensaver(Screensaver&&) = delete;
  Screensaver& operator=(Screensaver&&) = delete;

  // The largest ratio the picture is drawn at: its layer, composed picture
  // and photograph then take about 30 MB each, whatever the window's size.
  static constexpr double kMaxRatio = 4.0;

  // Starts drawing; what went wrong (no X11, no such window, a pixmap, a
  // depth or visual it cannot draw in), or nothing.
  std::string start();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  // Whether pixels go into a window of this visual and depth as 32-bit
  // 0xAARRGGBB words: a TrueColor visual with 8 bits of each colour.
  [[nodiscard]] bool drawsOn(xcb_visualid_t visual, std::uint8_t depth) const;
  // Fits the picture into the window's size now, and shows all of it.
  void fit();
  void frame();
  void follow(const Session::Change& change);
  // Shows a part of the window (device pixels): black around the picture,
  // the picture composed and put on the screen.
  void show(const QRect& part);
  // Composes a part of the picture (its own pixels): ground, photograph,
  // drawings.
  void compose(const QRect& part);
  // Puts a part of the picture where it lies in the window.
  void putImage(const QRect& part);

  Session session_;
  bool pictureOnly_;
  std::unique_ptr<StillPicture> still_;  // at the fitted ratio
  QImage picture_;                       // the fitted picture, as it is shown
  QPoint origin_;                        // where the picture's top-left lies in the window
  QSize windowSize_;                     // the window's, in device pixels
  FrameDriver frames_{[this] { frame(); }};
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 24;
};

}  // namespace handdraw
