// What the window's tests share: clicking as a user does, the shown and
// active window the extras are pressed in, and the tables both faces' tests
// read.

#pragma once

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/demux.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/animation_dialog.hpp"
#include "app/app_identity.hpp"
#include "app/form1.hpp"
#include "app/picture_files.hpp"
#include "app/player_controls.hpp"
#include "app/recording.hpp"
#include "app/seek_bar.hpp"
#include "app/toolkit_language.hpp"
#include "core/player_view.hpp"
#include "core/window_description.hpp"
#include "figures/figures.hpp"
#include "qtface/frame_driver.hpp"
#include "surface/colour.hpp"
#include "surface/raster_surface.hpp"
#include "tests/fault_injection.hpp"
#include "tests/qt_test_support.hpp"

namespace handdraw {

// The figures recorded one after another into `file`, with every other
// choice at its default.
inline std::string recordFigures(const std::vector<FigureId>& figures, const std::string& file,
                                 std::int64_t opsPerSecond = PenPace::kOpsPerSecond,
                                 const Words& words = Words()) {
  AnimationRecorder::Choices choices;
  choices.figures = figures;
  choices.opsPerSecond = opsPerSecond;
  return recordAnimation(choices, 1, file, words);
}

inline QColor qc(Colour c) { return {redOf(c), greenOf(c), blueOf(c)}; }

inline bool busy(const Form1& window) { return window.session().state() == Session::State::Busy; }

// Clicks a button with the mouse, as a user does.
inline void click(Form1& window, const char* name) {
  QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
}

// The rows of a table both faces' tests read (tests/NAME): tab-separated
// columns, # for a comment.
inline QList<QStringList> tableRows(const char* name, int columns) {
  QFile table(QStringLiteral(HANDDRAW_TESTS_DIR "/") + QString::fromLatin1(name));
  EXPECT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
  QList<QStringList> rows;
  while (!table.atEnd()) {
    const QString line = QString::fromUtf8(table.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      continue;
    }
    const QStringList row = line.split(QLatin1Char('\t'));
    EXPECT_EQ(row.size(), columns) << line.toStdString();
    if (row.size() == columns) {
      rows << row;
    }
  }
  return rows;
}

// The extras, pressed as keys in a shown, active window at the described
// pace.
class WindowExtras : public ::testing::Test {
 protected:
  WindowExtras() = default;
  explicit WindowExtras(Session::Options options) : window(std::move(options)) {}

  void SetUp() override {
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window, static_cast<Qt::Key>(key), modifiers);
  }
  [[nodiscard]] std::int64_t ops() const { return window.session().figureOperations(); }
  // The steps of a table both faces' tests read (tests/NAME): each row a
  // click on a button or a key, as the toolkit names it, then the columns
  // the check reads. Returns how many steps there were.
  int takeSteps(const char* name, int columns,
                const std::function<void(const QStringList&)>& check) {
    int steps = 0;
    for (const QStringList& step : tableRows(name, columns)) {
      SCOPED_TRACE(step.join(QLatin1Char('\t')).toStdString());
      if (step[0] == QStringLiteral("click")) {
        click(window, step[1].toLatin1().constData());
      } else {
        const QKeyCombination pressed = QKeySequence::fromString(step[1])[0];
        key(pressed.key(), pressed.keyboardModifiers());
      }
      check(step);
      ++steps;
    }
    return steps;
  }

  Form1 window;
};

// The same, with the controls, and in full screen the pointer, resting
// after a fifth of the time the program gives them: the timing is the
// same rule, and the suite need not wait out seconds for it.
class WindowResting : public WindowExtras {
 protected:
  static constexpr std::chrono::milliseconds kRest{600};
  WindowResting() : WindowExtras({.controlsRest = kRest}) {}
};

}  // namespace handdraw
