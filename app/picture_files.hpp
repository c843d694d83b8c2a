#pragma once

#include <QImage>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/words.hpp"

class QWidget;

namespace handdraw {

// The picture out of the window: saved as a PNG file the user names, or
// copied to the clipboard; and the save dialog every file the window saves
// is named in.
class PictureFiles {
 public:
  // Offers the save dialog, in the user's pictures folder under the
  // session's picture name, and writes the picture where the user says; a
  // failure is said in a message box over `parent`. A cancelled dialog
  // changes nothing.
  static void save(QWidget& parent, const QImage& picture, const Words& words);
  // Writes the picture as PNG to a file named by its bytes, as FileWriter
  // writes. Returns what went wrong, or nothing.
  static QString write(const QImage& picture, const std::string& path, const Words& words);
  static void copy(const QImage& picture);

  // A type of file the save dialog offers: its filter, and its ending.
  struct FileType {
    QString filter;
    std::string ending;
  };
  // The save dialog, in the user's pictures folder, offering the picture
  // name for now with the selected type's ending: the file the user
  // picked, by its bytes, or nothing when the dialog was cancelled or the
  // name cannot say which file is meant (said in a message box).
  static std::optional<std::string> askWhere(QWidget& parent, const std::string& title,
                                             const std::vector<FileType>& types,
                                             std::size_t selected, const Words& words);
};

}  // namespace handdraw
