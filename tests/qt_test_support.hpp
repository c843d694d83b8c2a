#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <utility>

namespace handdraw::testing {

// Calls a function from the event loop after a delay, once. Lives on the
// stack of the test that needs it, so nothing outlives the test.
class Later {
 public:
  Later(int ms, std::function<void()> fn) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, std::move(fn));
    timer_.start(ms);
  }

 private:
  QTimer timer_;
};

// Answers every modal message box that comes up, as a user pressing OK,
// and keeps the text of the last one.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text_ = box->text();
        title_ = box->windowTitle();
        box->accept();
      }
    });
    poll_.start(5);
  }
  [[nodiscard]] const QString& text() const { return text_; }
  [[nodiscard]] const QString& title() const { return title_; }

 private:
  QTimer poll_;
  QString text_;
  QString title_;
};

// Runs the event loop until the program asks to end; returns its status, or
// 99 if it did not end within the time given.
inline int runUntilExit(int timeoutMs) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(timeoutMs);
  return QApplication::exec();
}

}  // namespace handdraw::testing
