#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/commands.hpp"
#include "core/record.hpp"
#include "figures/figure.hpp"
#include "surface/runtime_error.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// What makes new drawing when the playhead reaches the end of the record:
// the transport asks it for operations, and it appends them to the record
// as it draws them.
class Producer {
 public:
  Producer() = default;
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;
  Producer(Producer&&) = delete;
  Producer& operator=(Producer&&) = delete;
  virtual ~Producer() = default;

  // Carries out what waits, up to the first figure, which then is under
  // way; true when one is.
  virtual bool startWaiting() = 0;
  // Draws up to this many operations of the figure under way; returns how
  // many it drew. Stops where the figure ends: then none is under way.
  virtual std::int64_t produce(std::int64_t operations) = 0;
  // A figure is under way.
  [[nodiscard]] virtual bool drawing() const = 0;
  // A figure is under way, or commands wait.
  [[nodiscard]] virtual bool busy() const = 0;
};

// The user's commands, carried out one after another on a drawing surface,
// each figure's operations appended to the record as they are drawn. It
// keeps no clock: the transport asks it for operations at the pen's pace.
//
// A command that comes while a figure is drawn waits for it, and the
// commands run in the order they came, except Exit: it drops whatever still
// waits and ends the program as soon as the figure under way is finished,
// so that a long backlog never keeps the user from quitting.
class CommandRunner final : public Producer {
 public:
  // Where each figure comes from: the figures themselves, unless a test
  // brings its own.
  using FigureSource = std::function<Figure(FigureId)>;

  CommandRunner(Surface& surface, Record& record, FigureSource figures = makeFigure);

  // A button's Click, or a close request (Exit): it waits until the
  // transport starts what waits.
  void submit(Command command);
  bool startWaiting() override;
  std::int64_t produce(std::int64_t operations) override;
  [[nodiscard]] bool drawing() const override { return figure_.has_value(); }
  [[nodiscard]] bool busy() const override { return figure_.has_value() || !queue_.empty(); }

  // A command waits its turn, or a figure has begun and drawn nothing yet.
  [[nodiscard]] bool commandWaits() const {
    return !queue_.empty() || (figure_ && figure_->operations() == 0);
  }
  // Exit ran, or a run-time error ended a command: nothing more will run.
  [[nodiscard]] bool ended() const { return ended_; }
  // The error that ended the program, if one did.
  [[nodiscard]] const std::optional<RuntimeError>& error() const { return error_; }
  // The commands carried out last, in order: at least the last
  // kHistoryKept of them, enough to tell an order by, and never more than
  // twice that, however long a kiosk runs.
  static constexpr std::size_t kHistoryKept = 4096;
  [[nodiscard]] const std::vector<Command>& history() const { return history_; }
  // Operations the figure under way has made so far; -1 when none runs.
  [[nodiscard]] std::int64_t figureOperations() const {
    return figure_ ? figure_->operations() : -1;
  }
  // The whole length of the figure under way, in operations, known from its
  // start; -1 when none runs, or when its length cannot be known ahead (a
  // figure that fails on the way).
  [[nodiscard]] std::int64_t figureLength() const { return figure_ ? figureLength_ : -1; }

  // Drops the commands still waiting, all but Exit; the figure under way
  // goes on.
  void dropWaiting();
  // Ends the program with an error that did not come from a command (the
  // drawing layer's memory could not be had): nothing more runs.
  void fail(const RuntimeError& error);

 private:
  // Draws on the surface and appends to the record, one operation at a
  // time, so that the record holds exactly what the surface was handed.
  class Pen final : public Surface {
   public:
    Pen(Surface& surface, Record& record) : surface_(surface), record_(record) {}
    Status DrawWidth(std::int16_t width) override;
    Status PSet(std::int16_t flags, float x, float y, Colour colour) override;
    Status Line(std::int16_t flags, float x1, float y1, float x2, float y2, Colour colour) override;
    Status Circle(std::int16_t flags, float x, float y, float radius, Colour colour, float start,
                  float end, float aspect) override;
    Status Cls() override;

   private:
    Status draw(const DrawOp& o);
    Surface& surface_;
    Record& record_;
  };

  void carryOut(Command command);
  // A figure's whole length in operations, or -1 (see figureLength).
  std::int64_t lengthOf(FigureId id);

  Pen pen_;
  Record& record_;
  FigureSource figures_;
  std::optional<Figure> figure_;
  std::int64_t figureLength_ = -1;
  // Each figure's length, once worked out: a figure is the same every time.
  std::map<FigureId, std::int64_t> lengths_;
  std::deque<Command> queue_;
  std::vector<Command> history_;
  bool ended_ = false;
  std::optional<RuntimeError> error_;
};

}  // namespace handdraw
