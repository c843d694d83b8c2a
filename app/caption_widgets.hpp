#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <string_view>

class QKeyEvent;
class QPaintEvent;

namespace handdraw {

// The program's own faces (see ui::kLabelFace), registered once per process,
// however many windows there are, before any caption is drawn. Every other
// word the program shows (menus, the key list, dialogs) is then drawn in the
// desktop's face where it has the characters, and in the program's button
// face where it has not, which covers all the Chinese the window shows: no
// word is a row of boxes on a machine without a Chinese face, and each looks
// the same with or without one.
void registerFaces();

// A caption in one of the program's faces. Drawn from the outlines alone,
// without hinting or subpixel colour, so that the machine's font settings do
// not change its pixels either.
QFont captionFont(std::string_view face, QFont font);

// A label that paints itself: its back colour over its whole rectangle, and
// its caption at the top left, bold.
//
// Declared opaque (autoFillBackground), a label is skipped by the toolkit
// when the window beneath it repaints a region, and the window's paint then
// covers its text; painting the back colour here keeps it both opaque and
// repainted.
//
// The regular-script face has no bold. The toolkit would make its glyphs
// bolder only where it draws them from its glyph cache (up to 64 device
// pixels), and draw larger ones thin from their outlines: Label1 from a
// scale of 2 on, the others from 3. So the caption is drawn from its
// outlines at every size, and made bold by tracing them with a pen 1/24 of
// the size wide, as the font engine's own bold would.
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
