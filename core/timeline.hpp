#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "figures/figures.hpp"
#include "figures/op_stream.hpp"
#include "surface/raster_snapshot.hpp"
#include "surface/raster_surface.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// The drawing since the last clear, as a timeline that any moment of can be
// shown again exactly.
//
// The figures draw through it onto the layer. It notes which figure each
// operation belongs to, keeps each figure's operations once (a figure draws
// the same ones every time), and every so many operations keeps the layer as
// it is then. Showing a moment puts back the last layer kept before it and
// draws the operations from there on, so the picture equals the one drawn
// from scratch up to that moment, whatever the window system did to the
// layer meanwhile.
//
// Moments are counted in operations since the last clear: 0 is the cleared
// layer, end() what has been drawn. Memory stays bounded however long the
// run: the operations are kept once per figure, and when the kept layers
// outgrow kKeptBytes, every other one is let go.
class Timeline final : public Surface {
 public:
  // The first spacing of the kept layers, in operations, and the most they
  // may weigh together.
  static constexpr std::int64_t kFirstSpacing = std::int64_t{1} << 16;
  static constexpr std::size_t kKeptBytes = std::size_t{12} << 20;

  // Operations go to `drawTo`; `layer` is what it draws on (the same
  // surface, or one it wraps).
  Timeline(Surface& drawTo, RasterSurface& layer);

  // A figure command begins: the operations that follow are its own. A
  // figure begins and draws only while the end is shown (the caller holds
  // it back meanwhile).
  void beginFigure(FigureId id);
  // The figure under way has ended.
  void endFigure();

  // The figure under way draws here, at the end of the timeline; Cls starts
  // the timeline over.
  Status DrawWidth(std::int16_t width) override;
  Status PSet(std::int16_t flags, float x, float y, Colour colour) override;
  Status Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) override;
  Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float start,
                float end, float aspect) override;
  Status Cls() override;

  // Operations drawn since the last clear.
  [[nodiscard]] std::int64_t end() const;
  // The moment the layer shows.
  [[nodiscard]] std::int64_t shown() const { return shown_; }
  [[nodiscard]] bool behind() const { return shown_ < end(); }
  // Where each figure since the last clear begins, in order.
  [[nodiscard]] std::vector<std::int64_t> figureStarts() const;
  // The figures since the last clear, the one under way included, in the
  // order they began.
  [[nodiscard]] std::vector<FigureId> figures() const;
  // The last figure start before a moment (0 if none), and the first after
  // it (end() if none).
  [[nodiscard]] std::int64_t figureStartBefore(std::int64_t moment) const;
  [[nodiscard]] std::int64_t figureStartAfter(std::int64_t moment) const;

  // Shows a moment (held within 0 and end()) on the layer, exactly.
  void show(std::int64_t moment);
  // The layer no longer shows its moment as drawn: the window system lost
  // pixels of it.
  void layerChanged();
  // The layer was resized or rescaled from the size and ratio given.
  // Layers kept at its ratio and at least its size stay, cropped to it, so
  // that seeks stay quick; a layer cut down at its ratio still shows its
  // moment exactly.
  void layerResized(std::int32_t widthBefore, std::int32_t heightBefore, double ratioBefore);

  // What the timeline keeps in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const;

 private:
  struct Segment {
    FigureId figure;
    std::int64_t start;
    std::int64_t length;
  };

  Status live(const DrawOp& o);
  // Draws the kept operations from the moment shown up to `moment`.
  void drawUpTo(std::int64_t moment);
  // Keeps the layer if the moment shown is one to keep.
  void keepIfDue();
  // The kept layers are those that fit the layer's size and ratio: the
  // cleared layer at least is kept.
  void fitKept();
  [[nodiscard]] const Segment& segmentAt(std::int64_t moment) const;

  Surface& drawTo_;
  RasterSurface& layer_;
  std::vector<Segment> segments_;
  std::map<FigureId, OpStream> streams_;
  std::map<std::int64_t, RasterSnapshot> kept_;
  std::size_t keptBytes_ = 0;
  std::int64_t spacing_ = kFirstSpacing;
  std::int64_t shown_ = 0;
  std::int16_t penAtStart_ = 1;  // the layer's pen when the timeline began
  bool exact_ = true;            // the layer shows the moment shown as drawn
};

}  // namespace handdraw
