#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <cstdint>
#include <optional>

namespace handdraw {

// Keeps the desktop's screensaver and blanking away while it is wanted (a
// kiosk loops), through the freedesktop screensaver's Inhibit call on the
// session bus, which desktops (GNOME, KDE, Xfce, xscreensaver's own
// bridge) answer. Let go when no longer wanted, and when it is destroyed.
//
// Where no session bus or no such service is there, it does nothing and
// says nothing: the program works as before, only the screen may blank.
class ScreenAwake {
 public:
  explicit ScreenAwake(QDBusConnection bus = QDBusConnection::sessionBus());
  ~ScreenAwake();
  ScreenAwake(const ScreenAwake&) = delete;
  ScreenAwake& operator=(const ScreenAwake&) = delete;
  ScreenAwake(ScreenAwake&&) = delete;
  ScreenAwake& operator=(ScreenAwake&&) = delete;

  // Asks for the screen to stay awake, or lets it go; the same again does
  // nothing.
  void setWanted(bool wanted);
  [[nodiscard]] bool wanted() const { return wanted_; }

 private:
  void inhibit();
  // Hands back a cookie; with `wait`, until the service has answered (at
  // most a second), as the program ends.
  void release(std::uint32_t cookie, bool wait);

  QDBusConnection bus_;
  QObject context_;  // answers that come after this is gone go nowhere
  bool wanted_ = false;
  QDBusPendingCallWatcher* asking_ = nullptr;  // the Inhibit call that has no answer yet
  std::optional<std::uint32_t> cookie_;        // what the service gave for it
};

}  // namespace handdraw
