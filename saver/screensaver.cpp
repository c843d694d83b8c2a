/*
 * Draws the session's loop into another program's X11 window through xcb. start checks the
 * window's existence, depth and visual, asks for exposure and structure events, makes a black
 * graphics context, installs itself as Qt's native event filter and fits the picture. fit scales
 * and centres the picture and redraws everything. show fills black outside the picture, composes
 * the rest and sends it in strips. Session changes come through follow, from frame() driven by
 * frames_ or from fit, and their dirty rectangles are shown. No other method may run before start
 * has succeeded.
 */
#include "saver/screensaver.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/window_description.hpp"
#include "core/window_number.hpp"

namespace handdraw {

namespace {

// Owns an xcb reply, which the caller must release with free.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* x11Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  // Null on any platform other than X11, which start reports.
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

std::optional<std::uint32_t> Screensaver::targetWindow(std::optional<std::uint32_t> given) {
  if (given) {
    return given;
  }
  // XScreenSaver names the window its display programs draw into.
  if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named != nullptr && *named != 0) {
    return windowNumber(named);
  }
  // Zero means the first screen's root, looked up in start.
  return 0;  // the root: found once connected
}

std::vector<std::uint32_t> Screensaver::roots() {
  std::vector<std::uint32_t> found;
  if (xcb_connection_t* connection = x11Connection()) {
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem > 0;
         xcb_screen_next(&screen)) {
      found.push_back(screen.data->root);
    }
  }
  return found;
}

Screensaver::Screensaver(std::uint32_t window, Language language, SaverOptions options)
    : session_(Session::Options{.opsPerSecond = options.opsPerSecond, .language = language}),
      pictureOnly_(options.pictureOnly),
      window_(window) {}

Screensaver::~Screensaver() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  // The graphics context exists only when start got that far.
  if (connection_ != nullptr && gc_ != 0) {
    xcb_free_gc(connection_, gc_);
  }
}

std::string Screensaver::start() {
  const Words& words = session_.words();
  connection_ = x11Connection();
  if (connection_ == nullptr) {
    return words("屏幕保护只在 X11 上画");
  }
  if (window_ == 0) {
    // Zero is resolved here to the first screen's root.
    window_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  const std::string number = QString::number(window_, 16).toStdString();
  const ReplyPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr),
      &std::free);
  // A null reply means no drawable has this id.
  if (!geometry) {
    return words("没有窗口 0x%1", {number});
  }
  const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_),
                                      nullptr),
      &std::free);
  if (!attributes) {
    // A drawable that is no window: a pixmap, which no one would ever see.
    return words("0x%1 不是窗口，是一个像素图", {number});
  }
  if (geometry->depth != 24 && geometry->depth != 32) {
    return words("窗口的颜色深度是 %1，只能画在 24 或 32 位的窗口上",
                 {std::to_string(geometry->depth)});
  }
  if (!drawsOn(attributes->visual, geometry->depth)) {
    return words("窗口 0x%1 不是真彩色（TrueColor，8 位红绿蓝）窗口，画不上去", {number});
  }
  depth_ = geometry->depth;
  const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Exposure brings redraws; structure events bring resizes and destruction, handled in
  // nativeEventFilter.
  xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &events);
  gc_ = xcb_generate_id(connection_);
  // Opaque black around the picture, in a 32-bit window too.
  const std::uint32_t black = depth_ == 32 ? 0xFF000000U : 0U;
  xcb_create_gc(connection_, gc_, window_, XCB_GC_FOREGROUND, &black);
  QCoreApplication::instance()->installNativeEventFilter(this);
  windowSize_ = QSize(geometry->width, geometry->height);
  fit();
  // Colour at once: the loop begins now, with the sun.
  follow(session_.setLooping(true, true));
  return {};
}

bool Screensaver::drawsOn(xcb_visualid_t visual, std::uint8_t depth) const {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  // The picture goes out as 32-bit words, least significant byte first.
  bool wordPixels = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
    // The server must store this depth in 32 bits per pixel, so each QImage RGB32 word can be sent
    // as is.
    wordPixels = wordPixels || (f.data->depth == depth && f.data->bits_per_pixel == 32);
  }
  if (!wordPixels || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return false;
  }
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem > 0; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
        if (v.data->visual_id == visual) {
          // The first visual with this id decides: it must sit at the window's depth, be TrueColor
          // and hold 8 bits of red, green and blue in those masks.
          return d.data->depth == depth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                 v.data->red_mask == 0xFF0000U && v.data->green_mask == 0xFF00U &&
                 v.data->blue_mask == 0xFFU;
        }
      }
    }
  }
  return false;
}

void Screensaver::fit() {
  // The window's picture (the figures' reach), or the photograph alone, at
  // ratio 1, fitted whole into the window, up to the largest ratio: a
  // window larger than any screen gets the picture at that ratio, centred,
  // and no more memory.
  const LayerSize reach = reachAt(1.0);
  const QSize box = pictureOnly_ ? QImageReader(QStringLiteral(":/handdraw/photo.jpg")).size()
                                 : QSize(reach.width, reach.height);
  // A 1920x1080 window and a 960x600 picture give ratios 2, 1.8 and kMaxRatio 4, so 1.8.
  const double ratio =
      std::min({static_cast<double>(windowSize_.width()) / box.width(),
                static_cast<double>(windowSize_.height()) / box.height(), kMaxRatio});
  // The photograph in as many pixels as the still picture scales it to.
  const LayerSize fitted =
      pictureOnly_ ? LayerSize{static_cast<std::int32_t>(std::lround(box.width() * ratio)),
                               static_cast<std::int32_t>(std::lround(box.height() * ratio))}
                   : reachAt(ratio);
  session_.fitWindow(fitted.width, fitted.height, ratio);
  // The composed picture takes the layer's size as the session set it after fitWindow.
  picture_ = QImage(session_.layer().width(), session_.layer().height(), QImage::Format_RGB32);
  // A window 1920 wide and a picture 1728 wide put the picture 96 pixels from the left.
  origin_ = QPoint((windowSize_.width() - picture_.width()) / 2,
                   (windowSize_.height() - picture_.height()) / 2);
  // The still picture is rebuilt only when the ratio changed.
  if (!still_ || still_->ratio() != ratio) {
    still_ = std::make_unique<StillPicture>(ratio);
  }
  // The drawings come back at the new size.
  follow(session_.showAgain());
  show(QRect(QPoint(0, 0), windowSize_));
}

void Screensaver::frame() { follow(session_.frame()); }

void Screensaver::follow(const Session::Change& change) {
  if (!change.dirty.empty()) {
    // Dirty rectangles are in picture pixels; the origin moves them into the window.
    show(QRect(change.dirty.x, change.dirty.y, change.dirty.width, change.dirty.height)
             .translated(origin_));
  }
  frames_.follow(change);
}

void Screensaver::show(const QRect& part) {
  // Exposure and dirty rectangles are clipped to the window first.
  const QRect area = part & QRect(QPoint(0, 0), windowSize_);
  if (area.isEmpty()) {
    return;
  }
  // Black around the picture.
  const QRect pictureArea(origin_, picture_.size());
  std::vector<xcb_rectangle_t> around;
  // Subtracting the picture leaves up to four rectangles of border, filled black in one request.
  for (const QRect& r : QRegion(area).subtracted(pictureArea)) {
    around.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                      static_cast<std::uint16_t>(r.width()),
                      static_cast<std::uint16_t>(r.height())});
  }
  if (!around.empty()) {
    xcb_poly_fill_rectangle(connection_, window_, gc_, static_cast<std::uint32_t>(around.size()),
                            around.data());
  }
  // Back into the picture's own pixels for composing and sending.
  const QRect drawn = (area & pictureArea).translated(-origin_);
  if (!drawn.isEmpty()) {
    compose(drawn);
    putImage(drawn);
  }
  xcb_flush(connection_);
}

void Screensaver::compose(const QRect& part) {
  QPainter painter(&picture_);
  // Only the part is repainted: ground first, then the whole layer clipped to that part.
  painter.setClipRect(part);
  painter.drawImage(part.topLeft(), still_->ground(), part);
  painter.drawImage(0, 0, imageOf(session_.layer()));
}

void Screensaver::putImage(const QRect& part) {
  // In strips that fit one request each.
  const auto rowBytes = static_cast<std::size_t>(part.width()) * 4;
  // The maximum request length counts 4-byte units; 64 bytes are kept for the request header. At
  // 65535 units, 262076 bytes hold 34 rows of a 1920-pixel-wide part.
  const std::size_t maxBytes = std::size_t{xcb_get_maximum_request_length(connection_)} * 4 - 64;
  // At least one row goes out per request, even when one row exceeds the limit.
  const int rowsPerStrip = std::max(1, static_cast<int>(maxBytes / rowBytes));
  std::vector<std::uint8_t> strip;
  for (int top = part.top(); top <= part.bottom(); top += rowsPerStrip) {
    const int rows = std::min(rowsPerStrip, part.bottom() + 1 - top);
    strip.resize(rowBytes * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
      std::memcpy(strip.data() + rowBytes * static_cast<std::size_t>(y),
                  picture_.constScanLine(top + y) + static_cast<std::ptrdiff_t>(part.left()) * 4,
                  rowBytes);
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                  static_cast<std::uint16_t>(part.width()), static_cast<std::uint16_t>(rows),
                  static_cast<std::int16_t>(part.left() + origin_.x()),
                  static_cast<std::int16_t>(top + origin_.y()), 0, depth_,
                  static_cast<std::uint32_t>(strip.size()), strip.data());
  }
}

bool Screensaver::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  if (type != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client, so masking it lets those be handled too.
  switch (event->response_type & 0x7FU) {
    case XCB_EXPOSE: {
      const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
      if (expose->window == window_) {
        show(QRect(expose->x, expose->y, expose->width, expose->height));
        return true;
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (configure->window == window_ &&
          QSize(configure->width, configure->height) != windowSize_) {
        windowSize_ = QSize(configure->width, configure->height);
        fit();
        return true;
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (destroyed->window == window_) {
        // The window's end ends the program with status 0.
        QCoreApplication::exit(0);
        return true;
      }
      break;
    }
    default:
      break;
  }
  // Events for other windows or of other kinds go on to Qt.
  return false;
}

}  // namespace handdraw
