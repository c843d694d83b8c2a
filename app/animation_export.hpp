#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "app/animation_dialog.hpp"
#include "core/session.hpp"

class QProgressDialog;
class QWidget;

namespace handdraw {

// "Save animation" for one window: asks what to save and how
// (AnimationDialog), then where, and records it into that file as --record
// does, on the toolkit's worker threads while the window goes on. Progress
// shows once it takes over half a second, with Cancel; then where the file
// went, or why it was not saved, in a message box over the window.
//
// One export at a time. The choices made last are offered again for the
// rest of the run, and kept nowhere else.
class AnimationExport final : public QObject {
  Q_OBJECT

 public:
  explicit AnimationExport(QWidget& window);
  // Cancels an export under way, as cancel() does.
  ~AnimationExport() override;
  AnimationExport(const AnimationExport&) = delete;
  AnimationExport& operator=(const AnimationExport&) = delete;
  AnimationExport(AnimationExport&&) = delete;
  AnimationExport& operator=(AnimationExport&&) = delete;

  // Asks, then starts the export; does nothing while one is under way.
  void start(const Session& session);
  [[nodiscard]] bool running() const { return watcher_.isRunning(); }
  // Stops an export under way and returns once its worker has let go (at
  // most one frame's recording later): nothing is written, and a file that
  // was there stays as it was. Said to no one: the window is going.
  void cancel();

 Q_SIGNALS:
  // Emitted by the worker after a frame that moved the progress on, in
  // thousandths of the whole.
  void progressed(int permille);

 private:
  // The worker finished, done or cancelled: says what came of it.
  void finished();

  QWidget& window_;
  AnimationDialog::Choices last_;
  std::size_t lastType_ = 0;
  std::string path_;
  Words words_;  // the reader's, for what is said when it ends
  std::atomic<bool> cancelled_{false};
  std::atomic<int> permille_{0};
  QFutureWatcher<std::string> watcher_;
  std::unique_ptr<QProgressDialog> progress_;
};

}  // namespace handdraw
