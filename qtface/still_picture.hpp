#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <string_view>

#include "surface/raster_surface.hpp"

class QColor;
class QPainter;
class QRectF;

namespace handdraw {

// The program's own faces (see ui::kLabelFace), registered once per process
// before any caption is drawn. Every other word the program shows is then
// drawn in the desktop's face where it has the characters, and in the
// program's button face where it has not, so no word is a row of boxes on
// a machine without a Chinese face.
void registerFaces();

// A face of the program's, drawn from the outlines alone, without hinting
// or subpixel colour, so that the machine's font settings do not change its
// pixels.
QFont captionFont(std::string_view face, QFont font);

// A label's caption as the window shows it: the back colour over its
// rectangle, the caption at the top left, bold. The regular-script face has
// no bold, and the toolkit would embolden it only where it draws glyphs from
// its cache (up to 64 device pixels); so it is drawn from its outlines at
// every size, traced with a pen 1/24 of the size wide, as the font engine's
// own bold would.
void paintCaption(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& ink, const QColor& back);

// The still picture the figures are drawn over, at a device pixel ratio:
// the ground, the photograph at its natural size (smoothly scaled at a
// ratio above 1) and the three labels, over the figures' whole reach. The
// window shows it, the recorder draws its frames over it and the
// screensaver fits it into its window: one painting for all three.
class StillPicture {
 public:
  explicit StillPicture(double ratio);
  // With the photograph already at the ratio (see photoAt).
  StillPicture(double ratio, QImage photo);

  // The photograph at a device pixel ratio. Safe off the window's thread:
  // at a very large ratio the smooth scaling takes longer than a frame.
  [[nodiscard]] static QImage photoAt(double ratio);

  [[nodiscard]] double ratio() const { return ratio_; }
  // The photograph in device pixels.
  [[nodiscard]] const QImage& photo() const { return photo_; }
  // All of it, in device pixels (the device pixel ratio left at 1): made
  // the first time it is asked for, since a window shows the photograph
  // alone and a large one would hold two such pictures for nothing.
  [[nodiscard]] const QImage& ground() const;
  // The picture with a drawing layer (of the same ratio) over it.
  [[nodiscard]] QImage with(const RasterSurface& layer) const;

 private:
  double ratio_;
  QImage photo_;
  mutable QImage ground_;  // made by ground()
};

// A drawing layer seen as an image, without copying it.
QImage imageOf(const RasterSurface& layer);

}  // namespace handdraw
