#pragma once

#include <QLabel>
#include <QPushButton>

#include "qtface/still_picture.hpp"

class QKeyEvent;
class QPaintEvent;

namespace handdraw {

// A label that paints itself as the still picture paints it (see
// paintCaption): its back colour over its whole rectangle, and its caption
// at the top left, bold.
//
// Declared opaque (autoFillBackground), a label is skipped by the toolkit
// when the window beneath it repaints a region, and the window's paint then
// covers its text; painting the back colour here keeps it both opaque and
// repainted.
class CaptionLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A push button that Return and keypad Enter press as Space does, although
// none of the buttons is the window's default button.
class CommandButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace handdraw
