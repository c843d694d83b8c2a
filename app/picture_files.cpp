#include "app/picture_files.hpp"

#include <dirent.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_name.hpp"
#include "platform/file_writer.hpp"
#include "qtface/qt_text.hpp"

namespace handdraw {

namespace {

// Where the save dialog says to write: the file's name as bytes, or why it
// cannot be said which file is meant.
struct Picked {
  std::string bytes;
  std::string problem;
};

// The bytes of a file name the save dialog gives. A name typed is written
// under exactly that name. A name in the folder that is not valid in the
// locale's encoding reaches the dialog's listing with replacement
// characters: picked from there, the folder's own entry that reads the same
// gives its bytes back, so that the file picked is the file written. Two
// entries that read the same cannot be told apart.
Picked fileNameBytes(const QString& path, bool fromListing, const Words& words) {
  const QByteArray encoded = QFile::encodeName(path);
  if (!fromListing || !path.contains(QChar::ReplacementCharacter)) {
    return {encoded.toStdString(), {}};
  }
  const QFileInfo info(path);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  std::vector<std::string> alike;
  if (DIR* dir = opendir(folder.constData())) {
    while (const dirent* entry = readdir(dir)) {
      if (QFile::decodeName(entry->d_name) == info.fileName()) {
        alike.push_back(folder.toStdString() + "/" + entry->d_name);
      }
    }
    closedir(dir);
  }
  if (alike.size() > 1) {
    return {
        {},
        words("这个文件夹里有几个文件都显示为 %1：请换一个名字", {info.fileName().toStdString()})};
  }
  return {alike.empty() ? encoded.toStdString() : alike.front(), {}};
}

}  // namespace

std::optional<std::string> PictureFiles::askWhere(QWidget& parent, const std::string& title,
                                                  const std::vector<FileType>& types,
                                                  std::size_t selected, const Words& words) {
  const std::string_view ending = types[selected].ending;
  const QDateTime now = QDateTime::currentDateTime();
  const QString name =
      qstr(pictureName(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                       now.time().minute(), now.time().second(), ending));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  QStringList filters;
  for (const FileType& type : types) {
    filters << type.filter;
  }
  QFileDialog dialog(&parent, qstr(title), QDir(folder).filePath(name), filters.join(";;"));
  dialog.selectNameFilter(types[selected].filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an ending gets the type's own. (Another type
  // chosen changes the ending of a name shown: the dialog does that itself.)
  dialog.setDefaultSuffix(qstr(ending));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &types](const QString& filter) {
                     for (const FileType& type : types) {
                       if (type.filter == filter) {
                         dialog.setDefaultSuffix(qstr(type.ending));
                       }
                     }
                   });
  // The entry last made current in the listing, until a name is typed over
  // it: only such a name is mapped back to an entry's bytes.
  QString picked;
  QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                   [&picked](const QString& path) { picked = path; });
  if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    QObject::connect(edit, &QLineEdit::textEdited, &dialog, [&picked] { picked.clear(); });
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const QString chosen = dialog.selectedFiles().constFirst();
  const Picked where = fileNameBytes(chosen, !picked.isEmpty() && chosen == picked, words);
  const QString ours = qstr(programName());
  if (!where.problem.empty()) {
    QMessageBox::warning(&parent, ours, qstr(where.problem));
    return std::nullopt;
  }
  // The dialog asks before it replaces a file under the name it shows; a
  // file found under other bytes is asked for here.
  if (where.bytes != QFile::encodeName(chosen).toStdString() &&
      access(where.bytes.c_str(), F_OK) == 0 &&
      QMessageBox::question(
          &parent, ours,
          qstr(words("%1 已存在。要替换它吗？", {QFileInfo(chosen).fileName().toStdString()})),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    return std::nullopt;
  }
  return where.bytes;
}

void PictureFiles::save(QWidget& parent, const QImage& picture, const Words& words) {
  const auto path =
      askWhere(parent, words("保存图片"), {{QStringLiteral("PNG (*.png)"), "png"}}, 0, words);
  if (!path) {
    return;  // cancelled: nothing changes
  }
  if (const QString problem = write(picture, *path, words); !problem.isEmpty()) {
    QMessageBox::warning(&parent, qstr(programName()),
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
