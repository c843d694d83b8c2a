/*
 * Runs one save-animation export at a time for a window. start() asks for choices in the dialog
 * and then for a file, checks the file's format, and records on a QtConcurrent worker while a
 * window-modal progress dialog shows. The worker reports thousandths of the whole through the
 * queued progressed signal and polls cancelled_ after each frame. When the watcher signals,
 * finished() removes the progress dialog and reports the outcome. last_ and lastType_ carry over
 * between exports, and cancelled_ and permille_ are atomics shared with the worker.
 */
#include "app/animation_export.hpp"

#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/picture_files.hpp"
#include "app/recording.hpp"
#include "core/animation_format.hpp"
#include "core/animation_part.hpp"
#include "core/program_name.hpp"
#include "qtface/qt_text.hpp"

namespace handdraw {

AnimationExport::AnimationExport(QWidget& window) : window_(window) {
  connect(&watcher_, &QFutureWatcher<std::string>::finished, this, &AnimationExport::finished);
}

// Blocks until the worker returns, so the this pointer its lambda captured is never used after
// destruction.
AnimationExport::~AnimationExport() { cancel(); }

void AnimationExport::start(const Session& session) {
  const Words& words = session.words();
  const QString title = qstr(programName());
  if (running()) {
    return;
  }
  if (session.figuresShown().empty()) {
    QMessageBox::information(&window_, title, qstr(words("时间轴是空的：先画一个图形")));
    return;
  }
  AnimationDialog dialog(window_, session, last_);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  last_ = dialog.choices();
  // Turns the chosen part into the figures to record and the point to start from.
  const AnimationPartFigures part = animationPart(session, last_.part);
  AnimationRecorder::Choices choices;
  choices.figures = part.figures;
  choices.from = part.from;
  choices.opsPerSecond =
      last_.penPace ? recordingPace(session.opsPerSecond()) : PenPace::kOpsPerSecond;
  // Rounded to the nearest millisecond: a hold of 2.5 s becomes 2500.
  choices.holdMs = std::llround(last_.holdSeconds * 1000.0);
  choices.once = last_.once;

  const std::vector<PictureFiles::FileType> types = {
      {qstr(words("WebP 动画 (*.webp)")), std::string(animationEnding(AnimationFormat::WebP))},
      {qstr(words("GIF 动画 (*.gif)")), std::string(animationEnding(AnimationFormat::Gif))},
      {qstr(words("MP4 视频 (*.mp4)")), std::string(animationEnding(AnimationFormat::Mp4))}};
  const auto path = PictureFiles::askWhere(window_, words("保存动画"), types, lastType_, words);
  if (!path) {
    return;
  }
  const auto format = animationFormatFor(*path);
  if (!format) {
    QMessageBox::warning(&window_, title,
                         qstr(words("动画没有保存：%1", {animationFormatProblem(*path, words)})));
    return;
  }
  lastType_ = static_cast<std::size_t>(*format);
  path_ = *path;
  // Copied because finished() runs after this call returns and may no longer reach the session.
  words_ = words;

  // Recorded on a worker over the still picture made here (the toolkit's
  // fonts are this thread's); the worker asks after every frame whether to
  // go on, and hands its progress back to this thread.
  cancelled_ = false;
  permille_ = 0;
  progress_ = std::make_unique<QProgressDialog>(qstr(words("正在录制动画…")), qstr(words("取消")),
                                                0, 1000, &window_);
  progress_->setWindowTitle(qstr(words("保存动画")));
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setMinimumDuration(500);
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  connect(progress_.get(), &QProgressDialog::canceled, this, [this] { cancelled_ = true; });
  connect(this, &AnimationExport::progressed, progress_.get(), &QProgressDialog::setValue,
          Qt::QueuedConnection);
  progress_->setValue(0);
  // Built on this thread, since the toolkit's fonts belong to it; the worker only receives the
  // image.
  const QImage ground = pictureWithoutDrawings(last_.scale);
  watcher_.setFuture(
      QtConcurrent::run([this, ground, scale = last_.scale, choices, file = path_, words] {
        return recordAnimationOver(ground, scale, choices, file, words, [this](double done) {
          // Capped at 999 so the bar never reads full before finished(). exchange emits only on a
          // change: a done of 0.5004 followed by 0.5009 gives 500 both times, and the second sends
          // nothing.
          const int now = std::min(999, static_cast<int>(done * 1000.0));
          if (permille_.exchange(now) != now) {
            Q_EMIT progressed(now);  // queued to this thread
          }
          return !cancelled_;
        });
      }));
}

void AnimationExport::cancel() {
  if (!running()) {
    return;
  }
  cancelled_ = true;
  // The worker checks the flag after each frame, so this waits at most for one frame's recording.
  watcher_.waitForFinished();
}

void AnimationExport::finished() {
  // Not deleted here: a modal progress dialog's setValue turns the event
  // loop, so this may run inside it.
  if (progress_) {
    progress_->hide();
    progress_.release()->deleteLater();
  }
  // Also set by the progress dialog's Cancel button.
  if (cancelled_) {
    return;  // nothing written; the old file, if any, as it was
  }
  const QString title = qstr(programName());
  // The worker returns an empty string on success and otherwise a text saying what went wrong.
  if (const std::string problem = watcher_.result(); !problem.empty()) {
    QMessageBox::warning(&window_, title, qstr(words_("动画没有保存：%1", {problem})));
    return;
  }
  // Where it went, without holding the window up.
  auto* saved = new QMessageBox(
      QMessageBox::Information, title,
      qstr(words_("动画已保存：%1", {QFile::decodeName(path_.c_str()).toStdString()})),
      QMessageBox::Ok, &window_);
  saved->setObjectName(QStringLiteral("animationSaved"));
  saved->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, and WA_DeleteOnClose frees the box when it is dismissed.
  saved->open();
}

}  // namespace handdraw
