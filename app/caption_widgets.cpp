#include "app/caption_widgets.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/qt_text.hpp"
#include "core/window_description.hpp"

namespace handdraw {

void registerFaces() {
  static const bool registered = [] {
    for (const char* face : {":/handdraw/faces/label.ttf", ":/handdraw/faces/button.ttf"}) {
      if (QFontDatabase::addApplicationFont(QString::fromLatin1(face)) < 0) {
        qWarning("handdraw: the built-in face %s could not be loaded", face);
      }
    }
    // Drawn from the outlines alone, as the captions, so that the machine's
    // font settings do not change the pixels either.
    const QFont desktop = QApplication::font();
    QFont words = captionFont(ui::kButtonFace, desktop);
    words.setFamilies({desktop.family(), qstr(ui::kButtonFace)});
    QApplication::setFont(words);
    return true;
  }();
  static_cast<void>(registered);
}

QFont captionFont(std::string_view face, QFont font) {
  font.setFamilies({qstr(face)});
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  return font;
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  QFont regular = font();
  regular.setWeight(QFont::Normal);
  QPainterPath caption;
  caption.addText(0, QFontMetricsF(regular).ascent(), regular, text());
  const QColor ink = palette().color(QPalette::WindowText);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(caption, ink);
  painter.strokePath(
      caption, QPen(ink, regular.pixelSize() / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace handdraw
