#pragma once

#include <QFont>
#include <QFutureWatcher>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>

#include "app/viewer_actions.hpp"
#include "core/session.hpp"
#include "core/window_description.hpp"
#include "qtface/frame_driver.hpp"
#include "qtface/still_picture.hpp"

class QPaintEvent;

namespace handdraw {

class AnimationExport;
class PlayerControls;
class ScreenAwake;
class X11Watch;

// The program's only window: the photograph on dark green, three labels and
// five buttons, and the drawing layer the figures paint on.
//
// The window is a face around a Session: clicks and close requests become
// commands, a display-frame timer drives the figure under way, and what the
// session says changed is repainted, the busy cursor included.
//
// The drawing layer covers only the part of the window a figure can reach,
// at the screen's device resolution. Drawings are not kept anywhere else, so
// they vanish exactly where the window system discards the window's pixels:
// on X11, where the server asks for a region to be painted again.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(Session::Options options = {}, QWidget* parent = nullptr);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;
  Form1(Form1&&) = delete;
  Form1& operator=(Form1&&) = delete;

  [[nodiscard]] const Session& session() const { return session_; }

  // A button's Click, or a close request: the session's command.
  void press(Command command);
  // One display frame: draws what the pen's pace allows by now and shows it.
  void frame();

  // The loop (see Session::setLooping), as --loop starts it.
  void startLoop();

  // The picture as the window shows it at this moment, without the buttons:
  // the ground, the photograph, the labels and the drawings, over the
  // figures' whole reach at the drawing layer's device resolution.
  [[nodiscard]] QImage picture() const;
  // The picture to save or copy: as above, but never smaller than the
  // described size; a small fitted window's is drawn again at that size.
  [[nodiscard]] QImage pictureToKeep() const;

 Q_SIGNALS:
  // The program went from busy to idle: what was asked of it is drawn.
  void becameIdle();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Clicks and keys end a run of the loop before anything else sees them;
  // the pointer moving shows the player's controls a while.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Builds the labels and buttons from the window description.
  void addControls();
  // An extra command: the session's, or one only the toolkit can carry out
  // (a dialog, the clipboard, full screen).
  void run(ui::Extra extra);
  // Tells screen readers what the picture shows and what just happened.
  void tellAssistiveTools(std::string_view news);
  // Shows what the session says changed: the drawing, the busy cursor, the
  // frame timer, and the end of the program.
  void follow(const Session::Change& change);
  // Whether everything the window shows is fitted to it (F): asked, or by
  // default in full screen and in a maximised window too small for the
  // described one.
  [[nodiscard]] bool fitting() const;
  // Places the labels, the buttons and the player's controls, at the
  // window's scale (1 unless fitting), and fits the layer to them.
  void layOut();
  // Fits the drawing layer and the photograph to the window's size (or,
  // fitting, the fitted picture's) and device pixel ratio times the scale.
  void fitLayer();
  // The player's controls: hidden until the viewer uses a timeline command
  // or moves the pointer in full screen; then shown while the pointer moves
  // and a while after, and while paused. T keeps them.
  void placePlayer();
  // The pointer: busy while the pen draws; in full screen (a kiosk, say)
  // hidden once it rests, as the controls are, until it moves again.
  void placeCursor();
  // A kiosk (the loop showing, in full screen) keeps the screen from
  // blanking.
  void keepAwake();
  // The menu's check marks: the modes that are on.
  void markModes();
  // The window system discarded pixels of the window (device pixels): the
  // drawings there are lost, as described, unless the program's own menu,
  // dialog or tip lay there; the layer still has them, and they are shown
  // again.
  void pixelsLost(const PixelRect& region);
  // One of the program's own top-level windows (a menu, a dialog, a tip)
  // showed, moved or went: where it lay counts as its own a moment longer,
  // for the exposures its going brings.
  void noteOwnWindow(const QRect& area);
  // The still picture follows the layer's ratio. A large photograph takes
  // longer to scale smoothly than a frame lasts: it is scaled beside the
  // window's thread, and the window meanwhile shows the one it has,
  // stretched.
  void rescaleStill(double ratio);
  // The still picture at the layer's ratio, for what must be exact: it
  // waits for a photograph being scaled.
  [[nodiscard]] const StillPicture& still() const;
  // A small picture of a moment, for the seek bar's preview.
  [[nodiscard]] QImage previewAt(std::int64_t moment) const;
  // The one way the program ends: at once with a status, or after the
  // run-time error's report.
  void endProgram();
  void reportError();

  Session session_;
  // At the layer's ratio, once the photograph scaled beside is taken
  // (still() takes it early: nothing the window shows changes).
  mutable std::unique_ptr<StillPicture> still_;
  mutable QFutureWatcher<QImage> stillScaled_;
  double stillRatio_ = 1.0;  // of the photograph being scaled
  FrameDriver frames_{[this] { frame(); }};
  PlayerControls* player_ = nullptr;
  ViewerActions::Actions actions_{};
  bool playerKept_ = false;          // T: the controls stay
  bool playerUsed_ = false;          // a timeline command was used
  bool swallowKey_ = false;          // the key that ended the loop
  std::optional<bool> fitAsked_;     // F, where the viewer said
  std::optional<bool> fitInWindow_;  // F in the plain window, kept while full screen or maximised
  double scale_ = 1.0;               // of everything shown: 1 unless fitting
  double layerScale_ = 1.0;          // the scale the layer was fitted at
  QPoint origin_;                    // of the fitted picture, in the window
  QFont buttonFont_;                 // the buttons' at scale 1
  QTimer sharpen_;                   // a rescaled layer is drawn again once resizing settles
  QRegion ownCover_;                 // screen coordinates
  QTimer ownCoverFades_;
  QTimer pointerMoved_;  // the controls, and in full screen the pointer, show while this runs
  bool ending_ = false;
  std::unique_ptr<X11Watch> watch_;
  // Kept awake while a kiosk loops: the loop on, in full screen.
  std::unique_ptr<ScreenAwake> awake_;
  std::unique_ptr<AnimationExport> export_;
};

}  // namespace handdraw
