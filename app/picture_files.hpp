#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "core/session.hpp"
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
  // Asks what to save of the session's timeline and how (AnimationDialog),
  // then where, in which of the three formats, and records it into that
  // file as --record does, off the window's thread: progress with Cancel
  // once it takes over half a second, then where the file went; a
  // failure is said in a message box over `parent`.
  static void saveAnimation(QWidget& parent, const Session& session);
  // Writes the picture as PNG to a file named by its bytes, as FileWriter
  // writes. Returns what went wrong, or nothing.
  static QString write(const QImage& picture, const std::string& path, const Words& words);
  static void copy(const QImage& picture);
};

}  // namespace handdraw
