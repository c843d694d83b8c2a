#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "command_runner.hpp"
#include "commands.hpp"
#include "surface/raster_surface.hpp"
#include "surface/runtime_error.hpp"

class QPaintEvent;

namespace handdraw {

// The program's only window: the photograph on dark green, three labels and
// five buttons, and the drawing layer the figures paint on.
//
// The window adapts a CommandRunner to the toolkit: clicks and close
// requests become commands, a display-frame timer drives the figure under
// way, and what the figure drew since the last frame is repainted.
//
// The drawing layer is a raster at the screen's device resolution that
// covers only the part of the window a figure can reach. Drawings are not
// kept anywhere else, so they vanish exactly where the window system
// discards the window's pixels: on X11, where it asks for a region to be
// painted again. Compositors (Wayland, X11 with a compositing manager) keep
// the pixels, and so the drawings stay.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;
  Form1(Form1&&) = delete;
  Form1& operator=(Form1&&) = delete;

  // True while a figure is drawn or commands wait.
  [[nodiscard]] bool busy() const { return runner_.busy(); }
  // The commands carried out so far, in order.
  [[nodiscard]] const std::vector<Command>& history() const { return runner_.history(); }
  [[nodiscard]] const RasterSurface& surface() const { return raster_; }
  // Operations the figure under way has made so far; -1 when none runs.
  [[nodiscard]] std::int64_t figureOperations() const { return runner_.figureOperations(); }

  // For tests and tools only; nothing a user does reaches these.
  void setOpsPerSecond(std::int64_t opsPerSecond) { runner_.setOpsPerSecond(opsPerSecond); }
  void injectSurfaceFault(std::int64_t failAt, Status status) {
    runner_.injectSurfaceFault(failAt, status);
  }
  void injectArithmeticFault(std::int64_t beforeOperation) {
    runner_.injectArithmeticFault(beforeOperation);
  }
  // Replaces what happens when a run-time error ends the program (by default
  // a message box, then exit status 1).
  void setErrorReporter(std::function<void(const RuntimeError&)> reporter);
  // Draws up to this many operations of the figure under way now, as one
  // display frame does, and repaints what changed. Returns how many ran.
  std::int64_t advanceBy(std::int64_t operations);

 Q_SIGNALS:
  // A command finished and nothing is waiting.
  void becameIdle();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class WindowSystemWatch;

  void submit(Command command);
  // After the runner did something: repaint, drive the frame timer, show the
  // busy cursor, and end the program when the runner has ended.
  void follow();
  void showDrawing();
  // Fits the drawing layer to the window's size and device pixel ratio.
  void fitLayer();
  // The window system discarded the window's pixels in this region (device
  // pixels): the drawings there are gone.
  void pixelsLost(const PixelRect& region);
  void end(const RuntimeError& error);
  void reportByMessageBox(const RuntimeError& error);

  QImage photo_;       // at its natural size
  QImage photoShown_;  // in device pixels, smoothly scaled
  RasterSurface raster_;
  CommandRunner runner_;
  QTimer frameTimer_;
  bool ending_ = false;
  std::function<void(const RuntimeError&)> reporter_;
  std::unique_ptr<WindowSystemWatch> watch_;
};

}  // namespace handdraw
