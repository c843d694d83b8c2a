#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_runner.hpp"
#include "core/commands.hpp"
#include "core/loop_scheduler.hpp"
#include "core/pen_pace.hpp"
#include "core/record.hpp"
#include "core/transport.hpp"
#include "core/window_description.hpp"
#include "core/words.hpp"
#include "surface/raster_surface.hpp"
#include "surface/runtime_error.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// What a run of the program is, whatever shows it: the drawing layer and the
// rule that sizes it, the commands and the pen, the state the user sees, and
// the words of a run-time error. The desktop window and the web page are
// faces around one Session: they hand it clicks and display frames, and
// show what it says changed.
//
// It knows no toolkit and no browser: it compiles natively and to
// WebAssembly alike.
class Session {
 public:
  using Clock = PenPace::Clock;
  // How long the player's controls stay once the pointer rests, unless told.
  static constexpr std::chrono::seconds kControlsRest{3};

  // What the user sees of the program. Busy shows as the busy cursor:
  // clicks and a close request wait their turn. Paused: the viewer paused
  // the pen with something left to draw; what they press waits for play.
  enum class State : std::uint8_t { Idle, Busy, Paused, Ended, EndedByError };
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
    // How long the program stays idle before the loop's next run.
    Clock::duration loopIdle = kLoopIdle;
    // How long the player's controls, and in full screen the pointer, stay
    // once the pointer rests.
    Clock::duration controlsRest = kControlsRest;
  };

  // What changed with a command: the state, if it changed, the part of the
  // layer (device pixels) to show again, what screen readers are told
  // (empty where there is nothing to tell), and when the session wants its
  // next frame: zero for the next display frame (the pen draws), a while
  // (the loop's next figure), or never.
  struct Change {
    std::optional<State> state;
    PixelRect dirty;
    std::string announcement;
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

  // The face's window is this many device pixels at a device pixel ratio:
  // the layer covers the part of it a figure can reach. When the memory for
  // the layer cannot be had, the program ends with its run-time error.
  Change fitWindow(std::int32_t deviceWidth, std::int32_t deviceHeight, double ratio,
                   AtNewRatio atNewRatio = AtNewRatio::LoseDrawings);
  // The window system discarded the window's pixels in this region (device
  // pixels): the drawings there are gone.
  Change pixelsLost(const PixelRect& region);

  // A button's Click, or a close request (Exit). Exit waits for the figure
  // under way, as long as the described pace takes: at a slower pace it
  // finishes the figure at once.
  Change press(Command command);
  // A display frame: draws what the pen's pace allows by now.
  Change frame();
  // Things as they are, for a face that starts to follow them.
  Change takeChange();

  // One of the commands beyond the buttons (a key, a menu item), carried
  // out the same in both faces. The faces carry out those only a toolkit or
  // a browser can (CarriedOutBy::Face in the extras' table), for which this
  // changes nothing.
  //
  // None of them loses, repeats or reorders an operation; they change only
  // when each is drawn.
  // - Faster and Slower double or halve the pace, within kSlowestPace and
  //   kFastestPace; DescribedPace is PenPace::kOpsPerSecond again.
  // - Finish draws the rest of the figure shown now; what waits still runs
  //   in order, at the pace. Step draws one display frame's worth.
  // - DropWaiting drops the commands still waiting, all but Exit.
  // - Pause pauses the pen or plays on. Exit lifts the pause.
  // - SeekBack and SeekForward seek a second of media time (drawing at the
  //   described pace, whatever the pen's); PreviousFigure and NextFigure to
  //   where a figure begins; TimelineStart to the start. Replay plays the
  //   whole drawing again from its start.
  // - Loop turns the loop on or off (see setLooping).
  Change run(ui::Extra extra);
  static constexpr std::int64_t kSlowestPace = PenPace::kOpsPerSecond / 8;
  static constexpr std::int64_t kFastestPace = PenPace::kOpsPerSecond * 64;
  // The pen's pace in operations per second; 0 draws each figure in one go.
  Change setOpsPerSecond(std::int64_t opsPerSecond);
  [[nodiscard]] std::int64_t opsPerSecond() const { return transport_.opsPerSecond(); }
  [[nodiscard]] bool paused() const { return transport_.paused(); }

  // Shows a moment of the drawing (operations since the last clear, held
  // within what has been drawn) exactly as it was drawn, and pauses the pen
  // there; playing on goes through the rest of the record first, then the
  // figure under way, then the commands waiting, in order.
  Change seek(std::int64_t moment);
  [[nodiscard]] const Transport& transport() const { return transport_; }
  // Draws the moment shown again, exactly, after the layer was resized or
  // rescaled.
  Change showAgain();
  // What a frame spends drawing the drawings again: slices of so many
  // operations, until the share of the frame is used or, on a clock that
  // does not move (a recording's), so many slices.
  static constexpr std::int64_t kSharpenSlice = 4096;
  static constexpr std::int64_t kSharpenSlicesAFrame = 256;
  static constexpr std::chrono::milliseconds kSharpenShare{8};

  // The loop (see LoopScheduler): on or off; `atOnce` begins the first run
  // now, as a screensaver does.
  static constexpr std::chrono::seconds kLoopIdle = LoopScheduler::kIdle;
  Change setLooping(bool on, bool atOnce = false);
  [[nodiscard]] bool looping() const { return loop_.on(); }
  // The loop shows its runs, unwatched: on, and no click or key has ended
  // a run since the last began. Only then does a kiosk keep the screen
  // from sleeping.
  [[nodiscard]] bool loopShows() const { return loop_.showing(); }
  // How long the player's controls stay once the pointer rests.
  [[nodiscard]] Clock::duration controlsRest() const { return options_.controlsRest; }
  // A click or a key of the viewer's, before the face carries it out: true
  // when it ended a run of the loop (its figure paused where it is), and is
  // used up by that.
  bool viewerActs();

  [[nodiscard]] State state() const;
  // A figure is being drawn.
  [[nodiscard]] bool drawing() const { return runner_.drawing(); }
  // The pen moves: not paused, with the timeline shown short of its end or
  // a figure under way.
  [[nodiscard]] bool penMoves() const { return transport_.penMoves(); }
  // Where the timeline will end once the figure under way is drawn: its
  // whole length counts from its start, so that the player's total does not
  // grow as the pen goes.
  [[nodiscard]] std::int64_t knownEnd() const {
    const std::int64_t length = runner_.figureLength();
    const std::int64_t made = runner_.figureOperations();
    return transport_.end() + (length > made ? length - made : 0);
  }
  // A drawing is on the timeline, all of it shown, and nothing waits: play
  // there is a replay.
  [[nodiscard]] bool finished() const { return transport_.end() > 0 && !transport_.hasWork(); }
  // The pen is paused, and a command the viewer gave waits for it.
  [[nodiscard]] bool commandWaits() const { return paused() && runner_.commandWaits(); }
  // The face asks for display frames only while the pen draws.
  [[nodiscard]] bool framesNeeded() const { return transport_.playing(); }
  [[nodiscard]] const RasterSurface& layer() const { return layer_; }
  // The commands carried out last, in order (see CommandRunner::history).
  [[nodiscard]] const std::vector<Command>& history() const { return runner_.history(); }
  // Operations the figure under way has made so far; -1 when none runs.
  [[nodiscard]] std::int64_t figureOperations() const { return runner_.figureOperations(); }
  // The figures drawn since the last clear, the one under way included, in
  // the order they were drawn.
  [[nodiscard]] std::vector<FigureId> figuresShown() const;

  // The program's words in the session's language, for the faces' own
  // texts too.
  [[nodiscard]] const Words& words() const { return words_; }
  // The report of the run-time error that ended the program, its number
  // and text; empty unless one did.
  [[nodiscard]] std::string errorMessage() const;

  // The paces a user may start the pen at (--pace, ?pace=), in operations a
  // second: whether this one is among them.
  static constexpr std::int64_t kMinStartingPace = 1;
  static constexpr std::int64_t kMaxStartingPace = 10'000'000;
  static bool isStartingPace(std::int64_t opsPerSecond) {
    return opsPerSecond >= kMinStartingPace && opsPerSecond <= kMaxStartingPace;
  }

 private:
  [[nodiscard]] Clock::time_point now() const { return options_.clock(); }
  // Starts the loop's next run when its time has come.
  void loopStep();
  // The loop's idle time runs from the moment the program has nothing left
  // to draw, whoever asks.
  void noteIdle();
  // After every command: what changed.
  Change settle();
  [[nodiscard]] bool idle() const { return state() == State::Idle; }
  [[nodiscard]] std::optional<Clock::duration> nextFrame() const;
  // A seek from a key, which says where it landed.
  Change seekSaying(std::int64_t moment);

  Options options_;
  Words words_;
  RasterSurface layer_;
  std::unique_ptr<Surface> wrapped_;
  Record record_;
  CommandRunner runner_;
  Transport transport_;
  LoopScheduler loop_;
  // The timeline holds the loop's own figures, not the viewer's: the loop
  // may clear them for its next.
  bool loopDrewIt_ = true;
  State told_ = State::Idle;  // the state at the last command
  bool wasIdle_ = true;
  PixelRect resized_;  // the layer was made anew: show all of it
};

}  // namespace handdraw
