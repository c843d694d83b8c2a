// A storm of user input while figures are drawn: random clicks on the
// buttons, Tab and Space, and resizes. Every command clicked is carried out
// exactly once and in click order, and the picture left behind is the one the
// same commands give when run one after another on the same engine, with the
// window's resizes applied at the same points of each figure.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "core/window_description.hpp"
#include "figures/figures.hpp"
#include "surface/raster_surface.hpp"
#include "tests/qt_test_support.hpp"

namespace handdraw {
namespace {

// A resize, which changed the window's drawing layer from outside a
// command, and when: after `started` commands had begun, `ops` operations
// into the figure under way (-1: between commands).
struct LayerEvent {
  std::size_t started;
  std::int64_t ops;
  QSize size;
};

class Recorder : public QObject {
 public:
  explicit Recorder(Form1& window) : window_(window) {}
  std::vector<LayerEvent> events;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const std::size_t started = window_.session().history().size();
    const std::int64_t ops = window_.session().figureOperations();
    if (watched == &window_ && event->type() == QEvent::Resize) {
      events.push_back({started, ops, static_cast<QResizeEvent*>(event)->size()});
    }
    return false;
  }

 private:
  Form1& window_;
};

// What the window does to its layer on a resize (at ratio 1).
void apply(RasterSurface& raster, const LayerEvent& e) {
  const LayerSize size = layerSizeFor(e.size.width(), e.size.height(), 1.0);
  raster.resize(size.width, size.height);
}

TEST(InputStorm, CommandsRunOnceInOrderAndLeaveTheSamePicture) {
  const std::uint32_t seed = 20261213;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  Form1 window({.opsPerSecond = 12'000'000});  // fast, but still several frames per figure
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QTest::qWait(50);

  // Every Click, whichever way it came, in order; and the buttons the storm
  // clicks with the mouse: all but Exit, which comes last.
  std::vector<Command> clicked;
  std::vector<QPushButton*> drawing;
  for (const ui::Control& c : ui::kControls) {
    if (c.kind != ui::ControlKind::PushButton) {
      continue;
    }
    auto* button = window.findChild<QPushButton*>(
        QString::fromUtf8(c.name.data(), static_cast<qsizetype>(c.name.size())));
    QObject::connect(button, &QPushButton::clicked,
                     [&clicked, command = *c.command] { clicked.push_back(command); });
    if (c.command != Command::Exit) {
      drawing.push_back(button);
    }
  }
  Recorder recorder(window);
  window.installEventFilter(&recorder);
  const QSize startSize = window.size();

  int events = 0;
  for (; events < 520; ++events) {
    const unsigned kind = rng() % 20;
    if (kind < 8) {
      QTest::mouseClick(drawing[rng() % drawing.size()], Qt::LeftButton);
    } else if (kind < 12) {
      QTest::keyClick(&window, Qt::Key_Tab);
    } else if (kind < 15) {
      QTest::keyClick(&window, Qt::Key_Space);
    } else {
      window.resize(200 + static_cast<int>(rng() % 1201), 150 + static_cast<int>(rng() % 751));
    }
    QTest::qWait(static_cast<int>(rng() % 12));
  }
  // Exit last, once the backlog is done: it would drop whatever still waits.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !(window.session().state() == Session::State::Busy); }, 120000));
  testing::Later exit(
      0, [&] { QTest::mouseClick(window.findChild<QPushButton*>("CmdExit"), Qt::LeftButton); });
  ASSERT_EQ(testing::runUntilExit(120000), 0);
  window.removeEventFilter(&recorder);

  ASSERT_GT(clicked.size(), 100U);
  std::printf("storm: %d events, %zu commands, %zu resizes\n", events, clicked.size(),
              recorder.events.size());
  EXPECT_EQ(window.session().history(), clicked);

  // The same commands one after another, with the same layer events at the
  // same points.
  const LayerSize startLayer = layerSizeFor(startSize.width(), startSize.height(), 1.0);
  RasterSurface replay(startLayer.width, startLayer.height);
  std::size_t next = 0;
  const auto applyUntil = [&](std::size_t started, std::int64_t ops) {
    while (next < recorder.events.size() && recorder.events[next].started == started &&
           recorder.events[next].ops == ops) {
      apply(replay, recorder.events[next++]);
    }
  };
  for (std::size_t c = 0; c < clicked.size(); ++c) {
    applyUntil(c, -1);
    const Command command = clicked[c];
    if (command == Command::Clear) {
      ASSERT_EQ(replay.Cls(), kOk);
    } else if (const auto id = figureOf(command)) {
      Figure figure = makeFigure(*id);
      std::int64_t done = 0;
      while (next < recorder.events.size() && recorder.events[next].started == c + 1 &&
             recorder.events[next].ops >= 0) {
        done += figure.run(replay, recorder.events[next].ops - done);
        applyUntil(c + 1, done);
      }
      figure.run(replay);
    }
  }
  applyUntil(clicked.size(), -1);
  EXPECT_EQ(next, recorder.events.size()) << "layer events not replayed";
  const RasterSurface& shown = window.session().layer();
  ASSERT_EQ(replay.width(), shown.width());
  ASSERT_EQ(replay.height(), shown.height());
  const std::size_t pixels = static_cast<std::size_t>(shown.width()) * shown.height();
  EXPECT_TRUE(std::equal(shown.bits(), shown.bits() + pixels, replay.bits()))
      << "the picture differs from the commands run one after another";
  EXPECT_GT(shown.drawnPixelCount(), 0);
}

}  // namespace
}  // namespace handdraw
