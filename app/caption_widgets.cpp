/*
 * Gives the caption label its own painting and lets Return and Enter click a command button.
 */
#include "app/caption_widgets.hpp"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace handdraw {

void CaptionLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  paintCaption(painter, rect(), text(), font(), palette().color(QPalette::WindowText),
               palette().color(QPalette::Window));
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  // Auto-repeats are ignored, so holding the key clicks only once; all other keys go to the base
  // button.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace handdraw
