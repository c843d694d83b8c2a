/*
 * Registers itself as an application-wide native event filter for its whole lifetime. Each raw xcb
 * event is matched against the widget's own native window id: Expose rectangles go to pixelsLost
 * and DestroyNotify goes to destroyed. It never consumes an event.
 */
#include "app/x11_watch.hpp"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <utility>

namespace handdraw {

X11Watch::X11Watch(const QWidget& window, Handlers handlers)
    : window_(window), handlers_(std::move(handlers)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Watch::~X11Watch() {
  // The application may already be gone when this object is destroyed.
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool X11Watch::applies() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool X11Watch::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  if (type != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const auto ours = static_cast<xcb_window_t>(window_.internalWinId());
  // A widget that has no native window yet has id 0 and can match nothing.
  if (ours == 0) {
    return false;
  }
  // An event another client sent (the top bit set) loses no pixels.
  switch (event->response_type) {
    case XCB_EXPOSE: {
      const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
      if (expose->window == ours) {
        handlers_.pixelsLost({expose->x, expose->y, expose->width, expose->height});
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (destroyed->window == ours) {
        handlers_.destroyed();
      }
      break;
    }
    default:
      break;
  }
  // Returning false lets Qt handle every event as usual, including the ones reported here.
  return false;
}

}  // namespace handdraw
