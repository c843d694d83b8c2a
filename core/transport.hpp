#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "core/command_runner.hpp"
#include "core/pen_pace.hpp"
#include "core/record.hpp"
#include "surface/raster_snapshot.hpp"
#include "surface/raster_surface.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// Playback of the drawing: the playhead, the one pen pace, the viewer's
// pause, and the layers kept along the record so that any moment can be
// shown again exactly.
//
// The play rule, the only one: what the pen has made due is drawn from the
// record while the playhead is behind its end, and asked of the producer
// once it is at the end. So the producer draws only onto a layer that shows
// the end, and what it draws is what the record holds next.
//
// Moments are counted in operations since the last clear: 0 is the cleared
// layer, end() what has been drawn. Every so many operations the layer is
// kept as it is; showing a moment puts back the last layer kept before it
// and draws the record from there, so the picture equals the one drawn from
// scratch up to that moment, whatever the window system did to the layer
// meanwhile. When the kept layers outgrow kKeptBytes, every other one goes.
class Transport {
 public:
  using Clock = PenPace::Clock;
  static constexpr std::int64_t kFirstSpacing = std::int64_t{1} << 17;
  static constexpr std::size_t kKeptBytes = std::size_t{12} << 20;

  // The producer draws through `drawTo` (the layer, or what wraps it) and
  // appends to `record`; the transport draws the record through it too.
  Transport(Record& record, RasterSurface& layer, Surface& drawTo, Producer& producer);

  // Draws what the pen's pace has made due by `now`; nothing while paused.
  void play(Clock::time_point now);
  // Draws up to this many operations now, whatever the pace or the pause;
  // stops where a figure ends. Returns how many it drew.
  std::int64_t advance(std::int64_t operations, Clock::time_point now);
  // The producer starts what waits, when the playhead is at the end: a
  // figure then begins at the pen's pace.
  void startWaiting(Clock::time_point now);

  // Shows a moment (held within 0 and end()) exactly. As in a player, the
  // play state stays: a pen that was drawing goes on from there at its
  // pace; paused, idle or finished, it waits there, paused.
  void seek(std::int64_t moment, Clock::time_point now);
  // Shows the end, unpaused: the producer goes on.
  void toEnd(Clock::time_point now);
  // The viewer's pause. A paused pen draws nothing by the clock; played on,
  // it goes on from the moment shown at its pace.
  void setPaused(bool paused, Clock::time_point now);
  [[nodiscard]] bool paused() const { return paused_; }
  // The pen's pace in operations per second; 0 draws each figure in one go.
  void setOpsPerSecond(std::int64_t opsPerSecond, Clock::time_point now);
  [[nodiscard]] std::int64_t opsPerSecond() const { return pace_.opsPerSecond(); }

  [[nodiscard]] const Record& record() const { return record_; }
  [[nodiscard]] std::int64_t end() const { return record_.end(); }
  // The moment the layer shows.
  [[nodiscard]] std::int64_t shown() const { return shown_; }
  [[nodiscard]] bool behind() const { return shown_ < end(); }
  // There is something to draw: the record beyond the moment shown, or
  // the producer's figure under way or commands waiting.
  [[nodiscard]] bool hasWork() const { return behind() || producer_.busy(); }
  // The pen moves: not paused, with the moment shown short of the end or
  // the producer's figure under way.
  [[nodiscard]] bool penMoves() const { return !paused_ && (behind() || producer_.drawing()); }
  // Display frames are wanted: the pen moves, or drawings are drawn again.
  [[nodiscard]] bool playing() const { return sharpening() || penMoves(); }

  // A moment drawn on a layer of its own, at the layer's size and ratio,
  // exactly as the layer showed it: a preview that leaves the layer alone.
  [[nodiscard]] std::unique_ptr<RasterSurface> pictureAt(std::int64_t moment) const;
  // A moment at another ratio, over the figures' whole reach: drawn afresh
  // from the record, as the layer would show it undisturbed at that ratio.
  [[nodiscard]] std::unique_ptr<RasterSurface> pictureAt(std::int64_t moment, double ratio) const;

  // The layer no longer shows its moment as drawn: the window system lost
  // pixels of it.
  void layerChanged();
  // The layer was resized or rescaled from the size and ratio given.
  // Layers kept at its ratio and at least its size stay, cropped to it, so
  // that seeks stay quick; a layer cut down at its ratio still shows its
  // moment exactly.
  void layerResized(std::int32_t widthBefore, std::int32_t heightBefore, double ratioBefore);
  // Draws the moment shown again, exactly, beside the layer and a slice at
  // a time (sharpen): the layer goes on showing what it shows (resampled
  // drawings, say) until the moment is drawn anew, then takes it whole, at
  // once. A seek, a clear, or another size or ratio ends it.
  void showAgain();
  [[nodiscard]] bool sharpening() const { return sharp_ != nullptr; }
  // Draws up to this many operations of the moment being drawn again, and
  // hands it to the layer once it has caught up with the moment shown.
  // Returns how many it drew.
  std::int64_t sharpen(std::int64_t operations);

  // What the record and the kept layers keep in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const;

 private:
  // Shows a moment exactly, from the moment shown or from a kept layer.
  void show(std::int64_t moment);
  // Draws the record from the moment shown up to `moment`.
  void drawUpTo(std::int64_t moment);
  // New drawing at the end, up to this many operations of the figure
  // under way; returns how many.
  std::int64_t produce(std::int64_t operations);
  // The drawing started over: the kept layers go.
  void startOver();
  void keepIfDue();
  // The kept layers are those that fit the layer's size and ratio: the
  // cleared layer at least is kept.
  void fitKept();

  Record& record_;
  RasterSurface& layer_;
  Surface& drawTo_;
  Producer& producer_;
  PenPace pace_;
  bool paused_ = false;
  std::int64_t shown_ = 0;
  bool exact_ = true;  // the layer shows the moment shown as drawn
  std::uint64_t clears_ = 0;
  std::map<std::int64_t, RasterSnapshot> kept_;
  std::size_t keptBytes_ = 0;
  std::int64_t spacing_ = kFirstSpacing;
  std::int16_t penAtStart_ = 1;  // the layer's pen when the drawing began
  // The moment shown, being drawn again beside the layer, and how far.
  std::unique_ptr<RasterSurface> sharp_;
  std::int64_t sharpAt_ = 0;
};

}  // namespace handdraw
