#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_runner.hpp"
#include "core/commands.hpp"
#include "core/timeline.hpp"
#include "core/window_description.hpp"
#include "core/words.hpp"
#include "surface/raster_surface.hpp"
#include "surface/runtime_error.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// What a run of the program is, whatever shows it: the drawing layer and the
// rule that sizes it, the commands and the pen, the state the user sees, and
// the words of a run-time error. The desktop window and the web page are
// shells around one Session: they hand it clicks and display frames, and
// show what it says changed.
//
// It knows no toolkit and no browser: it compiles natively and to
// WebAssembly alike.
class Session {
 public:
  using Clock = CommandRunner::Clock;

  // What the user sees of the program. Busy shows as the busy cursor: clicks
  // and a close request wait their turn.
  enum class State : std::uint8_t { Idle, Busy, Ended, EndedByError };
  // Each state's name, for the page to read rather than restate.
  static std::string_view stateName(State state);

  // What a session is made of. Each part has the program's own default; a
  // test or a tool passes another where it needs to reach a fault or time.
  struct Options {
    std::int64_t opsPerSecond = PenPace::kOpsPerSecond;
    CommandRunner::FigureSource figures = makeFigure;
    // Wraps the drawing layer: the commands draw through what it returns.
    std::function<std::unique_ptr<Surface>(Surface& layer)> wrapLayer = nullptr;
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    // The language of the words beyond the described window.
    Language language = Language::Chinese;
  };

  // What changed since the shell last asked: the state, if it changed, and
  // the part of the layer (device pixels) to show again.
  struct Change {
    std::optional<State> state;
    PixelRect dirty;
    // What screen readers are told of what just happened (a change of
    // state, a pause, a new pace); empty where there is nothing to tell.
    std::string announcement;
    // When the session wants its next frame: zero for the next display
    // frame (the pen draws), a while (the loop's next figure), or never.
    std::optional<Clock::duration> nextFrame;
  };

  explicit Session(Options options);
  Session() : Session(Options{}) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  Session(Session&&) = delete;
  Session& operator=(Session&&) = delete;
  ~Session() = default;

  // What becomes of the drawings at a new device pixel ratio. A desktop
  // window's pixels are gone with the old scale (the window system redraws
  // the window); a page's are not: the browser keeps them through a zoom.
  enum class AtNewRatio : std::uint8_t { LoseDrawings, KeepDrawings };

  // The shell's window is this many device pixels at a device pixel ratio:
  // the layer covers the part of it a figure can reach. When the memory for
  // the layer cannot be had, the program ends with its run-time error.
  void fitWindow(std::int32_t deviceWidth, std::int32_t deviceHeight, double ratio,
                 AtNewRatio atNewRatio = AtNewRatio::LoseDrawings);
  // The window system discarded the window's pixels in this region (device
  // pixels): the drawings there are gone.
  void pixelsLost(const PixelRect& region);

  // A button's Click, or a close request (Exit). Exit waits for the figure
  // under way, as long as the described pace takes: at a slower pace it
  // finishes the figure at once.
  Change press(Command command);
  // A display frame: draws what the pen's pace allows by now.
  Change frame();
  // What changed since it was last taken.
  Change takeChange();

  // The pen's pace in operations per second; 0 draws each figure in one go.
  void setOpsPerSecond(std::int64_t opsPerSecond);
  [[nodiscard]] std::int64_t opsPerSecond() const { return runner_.opsPerSecond(); }

  // One of the commands beyond the buttons (a key, a menu item), carried
  // out the same in both faces; what it changed, with the words screen
  // readers are told. The faces carry out those only a toolkit or a browser
  // can (a dialog, the clipboard, full screen: CarriedOutBy::Face in the
  // extras' table), for which this changes nothing.
  //
  // The pen as the user steers it: none of these loses, repeats or
  // reorders an operation; they change only when each is drawn.
  // - Faster and Slower double or halve the pace, within kSlowestPace and
  //   kFastestPace; DescribedPace is PenPace::kOpsPerSecond again.
  // - Finish draws the rest of the figure under way now; what waits still
  //   runs in order, at the pace.
  // - DropWaiting drops the commands still waiting, all but Exit.
  // - Pause pauses the pen or lets it go on; a paused pen draws nothing by
  //   the clock. Step draws one display frame's worth. Exit lifts the pause,
  //   so it never waits forever.
  //
  // The timeline: the drawing since the last clear, any moment of which can
  // be shown again (see seek).
  // - SeekBack and SeekForward seek a second of drawing at the pace;
  //   PreviousFigure and NextFigure to where a figure begins; TimelineStart
  //   to the start.
  // - Replay draws the whole timeline again from its start, at the pace.
  // - Loop turns the loop on or off (see setLooping).
  Change run(ui::Extra extra);
  static constexpr std::int64_t kSlowestPace = PenPace::kOpsPerSecond / 8;
  static constexpr std::int64_t kFastestPace = PenPace::kOpsPerSecond * 64;
  [[nodiscard]] bool paused() const { return runner_.paused(); }

  // Shows a moment of the timeline (operations since the last clear, held
  // within what has been drawn) exactly as it was drawn, and pauses the pen
  // there; P plays on from it. What the pen draws stays as it was: it goes
  // on through the rest of the timeline first, then the figure under way,
  // then the commands waiting, in order. Commands pressed meanwhile wait.
  Change seek(std::int64_t moment);
  [[nodiscard]] const Timeline& timeline() const { return timeline_; }
  // Draws the moment shown again, exactly, after the layer was resized or
  // rescaled: the drawings come back at the new size. The pen goes on as it
  // was.
  Change showAgain();
  // A second of drawing, in operations: at the pen's pace, or the described
  // one where the pen has none.
  [[nodiscard]] std::int64_t secondOfDrawing() const;

  // The loop: while it is on, once the program has been idle for kLoopIdle
  // (nothing to draw, no click or key), it clears and draws the next of the
  // three figures, and holds each finished picture as long. A click or a
  // key ends a run of the loop and leaves the picture as it is (see
  // viewerActs), its figure paused; the next run begins after kLoopIdle
  // again, unless the viewer plays that figure on or presses a button
  // meanwhile. `atOnce` begins the first run now, as a screensaver does.
  static constexpr std::chrono::seconds kLoopIdle{5};
  Change setLooping(bool on, bool atOnce = false);
  [[nodiscard]] bool looping() const { return looping_; }
  // A click or a key of the viewer's, before the shell carries it out: true
  // when it ended a run of the loop, and is used up by that.
  bool viewerActs();
  // While nothing needs display frames: how long until the session wants a
  // frame (the loop's next figure), or nothing.
  [[nodiscard]] std::optional<Clock::duration> wakeIn() const;

  [[nodiscard]] State state() const;
  // A figure is being drawn.
  [[nodiscard]] bool drawing() const { return runner_.drawing(); }
  // The shell asks for display frames only while this holds: the pen draws
  // and is not paused. An idle or paused program costs no frames.
  [[nodiscard]] bool framesNeeded() const { return (drawing() || timeline_.behind()) && !paused(); }
  [[nodiscard]] const RasterSurface& layer() const { return layer_; }
  // The commands carried out last, in order (see CommandRunner::history).
  [[nodiscard]] const std::vector<Command>& history() const { return runner_.history(); }

  // What screen readers are told the picture shows, the same in both faces.
  [[nodiscard]] std::string description() const;
  // The program's words in the session's language, for the shells' own
  // texts too.
  [[nodiscard]] const Words& words() const { return words_; }
  // The figures drawn since the last clear, the one under way included, in
  // the order they were drawn: what the timeline holds.
  [[nodiscard]] std::vector<FigureId> figuresShown() const;
  // Operations the figure under way has made so far; -1 when none runs.
  [[nodiscard]] std::int64_t figureOperations() const { return runner_.figureOperations(); }

  // The program's name, as its error reports are titled: the caption's
  // first word.
  static std::string programName();
  // The report of the run-time error that ended the program, its number
  // and text; empty unless one did.
  [[nodiscard]] std::string errorMessage() const;

  // The name a saved picture is offered under, for the local time it was
  // taken: 模拟手工画图-20261213-153000.png (or another ending).
  static std::string pictureName(int year, int month, int day, int hour, int minute, int second,
                                 std::string_view ending = "png");

  // The paces a user may start the pen at (--pace, ?pace=), in operations a
  // second: whether this one is among them.
  static constexpr std::int64_t kMinStartingPace = 1;
  static constexpr std::int64_t kMaxStartingPace = 10'000'000;
  static bool isStartingPace(std::int64_t opsPerSecond) {
    return opsPerSecond >= kMinStartingPace && opsPerSecond <= kMaxStartingPace;
  }

 private:
  // Draws up to this many operations of the figure under way now, whatever
  // the pace.
  void drawNow(std::int64_t operations);
  void setPaused(bool paused);
  // The pen going through the timeline again starts from the moment shown,
  // at the pen's pace.
  void restartReplayPace();
  // Shows a moment on the layer; the runner waits while the layer shows
  // one before the end.
  void showMoment(std::int64_t moment);
  // Starts the loop's next figure when its time has come.
  void loopStep(Clock::time_point now);
  // Nothing the viewer asked for is under way or waits.
  [[nodiscard]] bool idleForLoop() const;
  [[nodiscard]] std::string timelineAnnouncement() const;
  // What screen readers are told when the pen pauses or goes on, and of
  // its pace.
  [[nodiscard]] std::string pauseAnnouncement() const;
  [[nodiscard]] std::string paceAnnouncement() const;

  Options options_;
  Words words_;
  RasterSurface layer_;
  std::unique_ptr<Surface> wrapped_;
  Timeline timeline_;
  CommandRunner runner_;
  PenPace replayPace_;  // the pen going through the timeline again
  [[nodiscard]] std::string announcement(State from, State to) const;

  State shown_ = State::Idle;  // the state the shell was last told
  PixelRect resized_;          // the layer was made anew: show all of it

  bool looping_ = false;
  bool loopRunning_ = false;       // the loop drew or holds this picture
  bool loopStopped_ = false;       // the viewer stopped the loop's figure
  std::size_t loopNext_ = 0;       // the figure the loop draws next
  Clock::time_point idleSince_{};  // the last click, key or figure's end
};

}  // namespace handdraw
