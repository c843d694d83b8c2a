#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

#include "surface/raster_surface.hpp"

class QWidget;

namespace handdraw {

// What only the X server's own events say about a window: where the server
// discarded its pixels (an Expose event it generated itself), and that the
// window was destroyed from outside. The toolkit's expose events cannot tell
// lost pixels apart from its routine repaints (a resize, a focus change), so
// the raw events decide. Installed only where the platform is X11.
class X11Watch final : public QAbstractNativeEventFilter {
 public:
  struct Handlers {
    std::function<void(const PixelRect& region)> pixelsLost;  // device pixels
    std::function<void()> destroyed;
  };

  X11Watch(const QWidget& window, Handlers handlers);
  ~X11Watch() override;
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;
  X11Watch(X11Watch&&) = delete;
  X11Watch& operator=(X11Watch&&) = delete;

  // Watches the window when the program runs on X11; nothing elsewhere.
  static bool applies();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  const QWidget& window_;
  Handlers handlers_;
};

}  // namespace handdraw
