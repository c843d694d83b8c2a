#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "figures/figure.hpp"
#include "pen_pace.hpp"
#include "surface/fault_injection.hpp"
#include "surface/raster_surface.hpp"
#include "surface/runtime_error.hpp"
#include "window_description.hpp"

class QPaintEvent;

namespace handdraw {

// The program's only window: the photograph on dark green, three labels and
// five buttons, and the drawing surface the figures paint on.
//
// A figure runs at the pen's steady pace across many screen frames while the
// event loop keeps going, so the window repaints, moves and answers the window
// manager. The user's commands still come one after another: a click, or a
// close request, that arrives while a figure is drawn waits its turn.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  // What the user can ask for: the five buttons' commands and closing.
  using Request = ui::Command;

  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;
  Form1(Form1&&) = delete;
  Form1& operator=(Form1&&) = delete;

  // True while a command runs or waits.
  [[nodiscard]] bool busy() const;
  // The requests carried out so far, in order.
  [[nodiscard]] const std::vector<Request>& history() const { return history_; }
  [[nodiscard]] const RasterSurface& surface() const { return raster_; }
  // Operations the figure under way has made so far; -1 when none runs.
  [[nodiscard]] std::int64_t figureOperations() const {
    return figure_ ? figure_->operations() : -1;
  }

  // For tests and tools only; nothing a user does reaches these.
  // The pen's pace in operations per second; 0 runs a figure in one go.
  void setOpsPerSecond(std::int64_t opsPerSecond);
  // The next command's Nth drawing operation fails with this status.
  void injectSurfaceFault(std::int64_t failAt, Status status);
  // The next figure command faults in its arithmetic before its Nth operation.
  void injectArithmeticFault(std::int64_t beforeOperation);
  // Replaces what happens when a run-time error ends a command (by default a
  // message box, then the program ends with status 1).
  void setErrorReporter(std::function<void(const RuntimeError&)> reporter);
  // Runs the figure under way by up to this many operations now, as one
  // screen frame does, and asks for the changed region to be repainted.
  // Returns how many ran.
  std::int64_t advanceBy(std::int64_t operations);

 Q_SIGNALS:
  // A command finished and nothing is waiting.
  void becameIdle();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void submit(Request request);
  void runNext();
  void carryOut(Request request);
  void startFigure(Figure figure);
  void advanceFigure();
  void fail(const RuntimeError& error);
  void showDrawing();
  void rebuildLayer();
  // The surface the next command draws on: the window's own or, when a
  // test has armed a fault, one that fails at the chosen operation.
  void armSurface();
  Surface& activeSurface();
  void reportByMessageBox(const RuntimeError& error);

  QImage photo_;
  RasterSurface raster_;
  QImage layer_;  // the raster's pixels, seen as an image without copying

  std::optional<Figure> figure_;
  PenPace pace_;
  QTimer frameTimer_;
  std::deque<Request> queue_;
  std::vector<Request> history_;
  bool reporting_ = false;
  bool firstExposeSeen_ = false;

  std::unique_ptr<FaultInjectingSurface> faulty_;
  std::optional<std::pair<std::int64_t, Status>> pendingSurfaceFault_;
  std::int64_t pendingArithmeticFault_ = 0;
  std::function<void(const RuntimeError&)> reporter_;
};

}  // namespace handdraw
