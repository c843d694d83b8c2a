/*
 * Paints the still picture that the figures are drawn over, and the captions on it, in the
 * program's own faces. registerFaces loads those faces and sets the application font once per
 * process, and each StillPicture triggers it when built. A StillPicture keeps the photograph at
 * its device pixel ratio. It builds the full ground on first request: the back colour, the
 * photograph, then each label through paintCaption in logical pixels. with copies that ground and
 * draws a raster layer over it, seen through imageOf.
 */
#include "qtface/still_picture.hpp"

#include <QColor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cmath>
#include <utility>

#include "core/window_description.hpp"
#include "figures/figures.hpp"
#include "qtface/qt_text.hpp"
#include "surface/colour.hpp"

namespace handdraw {

void registerFaces() {
  // A function-local static set from a lambda: the body runs on the first call only.
  static const bool registered = [] {
    for (const char* face : {":/handdraw/faces/label.ttf", ":/handdraw/faces/button.ttf"}) {
      // A face that fails to load is only reported; the remaining steps still run.
      if (QFontDatabase::addApplicationFont(QString::fromLatin1(face)) < 0) {
        qWarning("handdraw: the built-in face %s could not be loaded", face);
      }
    }
    // Drawn from the outlines alone, as the captions, so that the machine's
    // font settings do not change the pixels either.
    const QFont desktop = QGuiApplication::font();
    QFont words = captionFont(ui::kButtonFace, desktop);
    // The desktop's family comes first, so the button face is used only for characters the
    // desktop's face lacks.
    words.setFamilies({desktop.family(), qstr(ui::kButtonFace)});
    QGuiApplication::setFont(words);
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

void paintCaption(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& ink, const QColor& back) {
  painter.save();
  painter.fillRect(rect, back);
  QFont regular = font;
  // The path takes the face's regular outlines; the stroke below supplies the weight.
  regular.setWeight(QFont::Normal);
  QPainterPath caption;
  // addText places the baseline at y, so adding the ascent puts the top of the text on the
  // rectangle's top edge.
  caption.addText(rect.left(), rect.top() + QFontMetricsF(regular).ascent(), regular, text);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(caption, ink);
  // For example, a 48-pixel caption is traced with a 2-pixel pen.
  painter.strokePath(
      caption, QPen(ink, regular.pixelSize() / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.restore();
}

StillPicture::StillPicture(double ratio) : StillPicture(ratio, photoAt(ratio)) {}

StillPicture::StillPicture(double ratio, QImage photo) : ratio_(ratio), photo_(std::move(photo)) {
  registerFaces();
}

QImage StillPicture::photoAt(double ratio) {
  QImage photo =
      QImage(QStringLiteral(":/handdraw/photo.jpg")).convertToFormat(QImage::Format_RGB32);
  // For example, an 800 x 600 photograph at ratio 1.5 becomes 1200 x 900; at exactly 1 it is left
  // unscaled.
  if (ratio != 1.0) {
    photo = photo.scaled(static_cast<int>(std::lround(photo.width() * ratio)),
                         static_cast<int>(std::lround(photo.height() * ratio)),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return photo;
}

const QImage& StillPicture::ground() const {
  if (!ground_.isNull()) {
    return ground_;
  }
  // The ground covers the figures' whole reach at this ratio, which can be larger than the
  // photograph; the back colour fills the rest.
  const LayerSize reach = reachAt(ratio_);
  ground_ = QImage(reach.width, reach.height, QImage::Format_RGB32);
  ground_.fill(toQColor(ui::kBackColour));
  QPainter painter(&ground_);
  painter.drawImage(0, 0, photo_);
  // The labels in logical pixels, as the window lays them out.
  painter.scale(ratio_, ratio_);
  for (const ui::Control& c : ui::kControls) {
    if (c.kind != ui::ControlKind::Label) {
      continue;
    }
    QFont font = captionFont(ui::kLabelFace, QGuiApplication::font());
    font.setPixelSize(c.fontPixels);
    font.setWeight(QFont::Bold);
    paintCaption(painter, QRectF(ui::px(c.left), ui::px(c.top), ui::px(c.width), ui::px(c.height)),
                 qstr(c.caption), font, toQColor(c.foreColour), toQColor(ui::kBackColour));
  }
  return ground_;
}

QImage StillPicture::with(const RasterSurface& layer) const {
  // A copy of the cached ground; painting on it leaves ground_ unchanged.
  QImage picture = ground();
  QPainter painter(&picture);
  painter.drawImage(0, 0, imageOf(layer));
  return picture;
}

QImage imageOf(const RasterSurface& layer) {
  // Four bytes per pixel and no padding between rows; the image uses the layer's own buffer, so
  // the layer must outlive it.
  return {reinterpret_cast<const uchar*>(layer.bits()), layer.width(), layer.height(),
          static_cast<qsizetype>(layer.width()) * 4, QImage::Format_ARGB32_Premultiplied};
}

}  // namespace handdraw
