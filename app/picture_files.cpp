#include "app/picture_files.hpp"

#include <dirent.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/qt_text.hpp"
#include "app/recording.hpp"
#include "core/file_writer.hpp"
#include "core/session.hpp"

namespace handdraw {

namespace {

// The bytes of a file name the save dialog gives. A name in the folder that
// is not valid in the locale's encoding reaches the dialog with replacement
// characters; the folder's own entry that reads the same gives its bytes
// back, so that the file picked is the file written.
std::string fileNameBytes(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  if (!path.contains(QChar::ReplacementCharacter)) {
    return encoded.toStdString();
  }
  const QFileInfo info(path);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  std::string found = encoded.toStdString();
  if (DIR* dir = opendir(folder.constData())) {
    while (const dirent* entry = readdir(dir)) {
      if (QFile::decodeName(entry->d_name) == info.fileName()) {
        found = folder.toStdString() + "/" + entry->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

// The save dialog, in the user's pictures folder, offering the session's
// name for now with the given ending: the file the user picked, by its
// bytes, or nothing when the dialog was cancelled.
std::optional<std::string> askWhere(QWidget& parent, const std::string& title,
                                    const QString& filter, std::string_view ending) {
  const QDateTime now = QDateTime::currentDateTime();
  const QString name = qstr(Session::pictureName(now.date().year(), now.date().month(),
                                                 now.date().day(), now.time().hour(),
                                                 now.time().minute(), now.time().second(), ending));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  QFileDialog dialog(&parent, qstr(title), QDir(folder).filePath(name), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an ending gets the file's own.
  dialog.setDefaultSuffix(qstr(ending));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return fileNameBytes(dialog.selectedFiles().constFirst());
}

}  // namespace

void PictureFiles::save(QWidget& parent, const QImage& picture, const Words& words) {
  const auto path = askWhere(parent, words("保存图片"), QStringLiteral("PNG (*.png)"), "png");
  if (!path) {
    return;  // cancelled: nothing changes
  }
  if (const QString problem = write(picture, *path, words); !problem.isEmpty()) {
    QMessageBox::warning(&parent, qstr(Session::programName()),
                         qstr(words("图片没有保存：%1", {problem.toStdString()})));
  }
}

void PictureFiles::saveAnimation(QWidget& parent, const std::vector<FigureId>& figures,
                                 const Words& words) {
  const QString title = qstr(Session::programName());
  if (figures.empty()) {
    QMessageBox::information(&parent, title, qstr(words("时间轴是空的：先画一个图形")));
    return;
  }
  const auto path = askWhere(parent, words("保存动画"), qstr(words("WebP 动画 (*.webp)")), "webp");
  if (!path) {
    return;
  }
  // Recording takes a few seconds a figure.
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  const std::string problem = recordFigures(figures, *path, PenPace::kOpsPerSecond, words);
  QGuiApplication::restoreOverrideCursor();
  if (!problem.empty()) {
    QMessageBox::warning(&parent, title, qstr(words("动画没有保存：%1", {problem})));
  }
}

QString PictureFiles::write(const QImage& picture, const std::string& path, const Words& words) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    return qstr(words("图片无法转成 PNG"));
  }
  return QString::fromLocal8Bit(
      FileWriter::write(
          path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), words)
          .c_str());
}

void PictureFiles::copy(const QImage& picture) { QGuiApplication::clipboard()->setImage(picture); }

}  // namespace handdraw
