#include "app/screen_awake.hpp"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <utility>

#include "core/program_name.hpp"

namespace handdraw {

namespace {

QDBusMessage screensaverCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                        QStringLiteral("/org/freedesktop/ScreenSaver"),
                                        QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

}  // namespace

ScreenAwake::ScreenAwake(QDBusConnection bus) : bus_(std::move(bus)) {}

ScreenAwake::~ScreenAwake() {
  // Asked and not yet answered: the answer is waited for (a second at most)
  // and taken as any other, so that what it gives is handed back.
  if (asking_ != nullptr) {
    asking_->waitForFinished();
  }
  if (cookie_) {
    release(*cookie_, true);
  }
}

void ScreenAwake::setWanted(bool wanted) {
  if (wanted == wanted_) {
    return;
  }
  wanted_ = wanted;
  if (wanted && !cookie_ && asking_ == nullptr) {
    inhibit();
  } else if (!wanted && cookie_) {
    release(*cookie_, false);
    cookie_.reset();
  }
}

void ScreenAwake::inhibit() {
  if (!bus_.isConnected()) {
    return;
  }
  QDBusMessage call = screensaverCall(QStringLiteral("Inhibit"));
  call << QString::fromStdString(programName()) << QStringLiteral("showing the drawing in a loop");
  // Answered later, within a second: a slow or missing service never holds
  // the window up.
  asking_ = new QDBusPendingCallWatcher(bus_.asyncCall(call, 1000), &context_);
  QObject::connect(asking_, &QDBusPendingCallWatcher::finished, &context_, [this] {
    QDBusPendingCallWatcher* watcher = std::exchange(asking_, nullptr);
    watcher->deleteLater();
    const QDBusPendingReply<std::uint32_t> reply = *watcher;
    if (reply.isError()) {
      return;  // no screensaver service: nothing to keep away
    }
    if (wanted_) {
      cookie_ = reply.value();
    } else {
      release(reply.value(), false);  // let go before the answer came
    }
  });
}

void ScreenAwake::release(std::uint32_t cookie, bool wait) {
  QDBusMessage call = screensaverCall(QStringLiteral("UnInhibit"));
  call << cookie;
  if (wait) {
    bus_.call(call, QDBus::Block, 1000);
  } else {
    bus_.asyncCall(call);
  }
}

}  // namespace handdraw
