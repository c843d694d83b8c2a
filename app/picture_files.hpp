#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "core/words.hpp"
#include "figures/figures.hpp"

class QWidget;

namespace handdraw {

// The picture out of the window: saved as a PNG file the user names, or
// copied to the clipboard; and the drawing as an animation.
class PictureFiles {
 public:
  // Offers the save dialog, in the user's pictures folder under the
  // session's picture name, and writes the picture where the user says; a
  // failure is said in a message box over `parent`. A cancelled dialog
  // changes nothing.
  static void save(QWidget& parent, const QImage& picture, const Words& words);
  // Offers the save dialog for an animation of the figures, and records
  // them into the file the user names, as --record does.
  static void saveAnimation(QWidget& parent, const std::vector<FigureId>& figures,
                            const Words& words);
  // Writes the picture as PNG to a file named by its bytes, as FileWriter
  // writes. Returns what went wrong, or nothing.
  static QString write(const QImage& picture, const std::string& path, const Words& words);
  static void copy(const QImage& picture);
};

}  // namespace handdraw
