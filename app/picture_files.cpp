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
#include <string_view>

#include "app/qt_text.hpp"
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

}  // namespace

void PictureFiles::save(QWidget& parent, const QImage& picture, const Words& words) {
  const QDateTime now = QDateTime::currentDateTime();
  const QString name =
      qstr(Session::pictureName(now.date().year(), now.date().month(), now.date().day(),
                                now.time().hour(), now.time().minute(), now.time().second()));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  QFileDialog dialog(&parent, qstr(words("保存图片")), QDir(folder).filePath(name),
                     QStringLiteral("PNG (*.png)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an ending is a PNG all the same.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;  // cancelled: nothing changes
  }
  const QString path = dialog.selectedFiles().constFirst();
  if (const QString problem = write(picture, fileNameBytes(path), words); !problem.isEmpty()) {
    QMessageBox::warning(&parent, qstr(Session::programName()),
                         qstr(words("图片没有保存：%1", {problem.toStdString()})));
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
