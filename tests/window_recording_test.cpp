// Recording animations from the window: the frames, the Save animation
// dialogs, and an export cut short by the program's end.

#include "tests/window_fixtures.hpp"

namespace handdraw {
namespace {

TEST(WindowRecording, ARecordingIsTheFigureAtThePaceFrameByFrameEndingOnThePicture) {
  const QTemporaryDir folder;
  const std::string file = folder.filePath(QStringLiteral("radiating.webp")).toStdString();
  ASSERT_EQ(recordFigures({FigureId::Radiating}, file), "");

  QFile in(QString::fromStdString(file));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size())};
  WebPAnimDecoderOptions options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_BGRA;  // QImage's ARGB32 in memory
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  WebPAnimInfo info;
  ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(QSize(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height)),
            QSize(800, 550));
  // 381321 points, three pen widths and a circle, 5000 operations a frame
  // at 150000 a second and 30 frames a second, after the frame before the
  // first operation.
  const int operations = 381321 + 4;
  EXPECT_EQ(static_cast<int>(info.frame_count), 1 + (operations + 4999) / 5000);
  std::vector<int> timestamps;
  QImage last;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &pixels, &timestamp));
    timestamps.push_back(timestamp);
    last = QImage(pixels, static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height),
                  QImage::Format_ARGB32)
               .copy();
  }
  WebPAnimDecoderDelete(decoder);
  ASSERT_GE(timestamps.size(), 3U);
  // A frame's timestamp is when it ends: every frame shows for 1/30 s.
  EXPECT_EQ(timestamps[0], 33);
  EXPECT_EQ(timestamps[1], 67);
  EXPECT_EQ(timestamps[2], 100);
  // The finished picture holds two seconds before the animation starts
  // again.
  const int lastStart = (static_cast<int>(timestamps.size() - 1) * 1000 + 15) / 30;
  EXPECT_EQ(timestamps.back(), lastStart + 2000);

  // The last frame is the picture saved after the figure, pixel for pixel.
  Form1 window({.opsPerSecond = 0});
  window.resize(820, 560);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  click(window, "CmdWsyg");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(window); }, 20000));
  EXPECT_EQ(last.convertToFormat(QImage::Format_RGB32),
            window.picture().convertToFormat(QImage::Format_RGB32));
}

// Answers "Save animation"'s dialogs as they come: the choices (set by
// `choose`), the file dialog (the path), and the progress (cancelled when
// asked); keeps what the last message box said.
class AnimationSaveAnswerer {
 public:
  AnimationSaveAnswerer(QString path, std::function<void(AnimationDialog&)> choose,
                        bool cancel = false)
      : path_(std::move(path)), choose_(std::move(choose)), cancel_(cancel) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* choices = qobject_cast<AnimationDialog*>(modal)) {
        says_ = choices->findChild<QLabel*>(QStringLiteral("says"))->text();
        choose_(*choices);
        choices->accept();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        dialog->selectFile(path_);
        // Later, so that the dialog's own "replace it?" is answered here.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      } else if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
        progressShown_ = true;
        if (cancel_) {
          progress->cancel();
        }
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* replace = box->button(QMessageBox::Yes)) {
          replace->click();  // the file dialog's "replace it?"
        } else {
          told_ = box->text();
          box->close();
        }
      }
    });
    poll_.start(5);
  }
  // What the choices said they would record; what a message box said.
  [[nodiscard]] const QString& says() const { return says_; }
  [[nodiscard]] const QString& told() const { return told_; }
  [[nodiscard]] bool progressShown() const { return progressShown_; }

 private:
  QTimer poll_;
  QString path_;
  std::function<void(AnimationDialog&)> choose_;
  bool cancel_;
  QString says_;
  QString told_;
  bool progressShown_ = false;
};

QByteArray contentsOf(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST_F(WindowExtras, CtrlShiftSAsksWhatAndWhereAndSavesWhatRecordSavesInEachFormat) {
  click(window, "CmdMysght");
  key(Qt::Key_End);
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  const QTemporaryDir folder;
  for (const char* ending : {"webp", "gif", "mp4"}) {
    SCOPED_TRACE(ending);
    const QString file = folder.filePath(QStringLiteral("both.") + QLatin1String(ending));
    const AnimationSaveAnswerer answerer(file, [](AnimationDialog&) {});
    // The window active again after the message box before.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.told().isEmpty(); }, 20000));
    EXPECT_EQ(answerer.says(), QString::fromUtf8("录制 “模拟手工画图”、“外射阳光”"));
    // Says where the file went.
    EXPECT_EQ(answerer.told(), QString::fromUtf8("动画已保存：") + file);
    const QString recorded = folder.filePath(QStringLiteral("recorded.") + QLatin1String(ending));
    ASSERT_EQ(recordFigures({FigureId::Sketch, FigureId::Radiating}, recorded.toStdString()), "");
    const QByteArray saved = contentsOf(file);
    EXPECT_GT(saved.size(), 1000);
    EXPECT_TRUE(saved == contentsOf(recorded));
  }
}

TEST_F(WindowExtras, TheAnimationsChoicesAreRecordsAndCancelWritesNothing) {
  click(window, "CmdMysght");
  key(Qt::Key_End);
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  // The timeline's start: the figure it shows is the sketch.
  key(Qt::Key_Home);
  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("sketch.gif"));
  {
    QStringList said;
    const AnimationSaveAnswerer answerer(file, [&said](AnimationDialog& dialog) {
      const auto parts = dialog.findChildren<QRadioButton*>();
      const auto* says = dialog.findChild<QLabel*>(QStringLiteral("says"));
      for (QRadioButton* part : parts) {
        part->click();
        said << says->text();
      }
      parts[1]->click();                                         // the figure shown
      dialog.findChildren<QComboBox*>()[0]->setCurrentIndex(1);  // twice the size
      dialog.findChild<QDoubleSpinBox*>()->setValue(0.5);
      dialog.findChild<QCheckBox*>()->setChecked(true);
    });
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.told().isEmpty(); }, 20000));
    EXPECT_EQ(said, (QStringList{QString::fromUtf8("录制 “模拟手工画图”、“外射阳光”"),
                                 QString::fromUtf8("录制 “模拟手工画图”"),
                                 // from the start: the whole of both
                                 QString::fromUtf8("录制 “模拟手工画图”、“外射阳光”")}));
  }
  AnimationRecorder::Choices choices;
  choices.figures = {FigureId::Sketch};
  choices.holdMs = 500;
  choices.once = true;
  const QString recorded = folder.filePath(QStringLiteral("recorded.gif"));
  ASSERT_EQ(recordAnimation(choices, 2, recorded.toStdString()), "");
  EXPECT_TRUE(contentsOf(file) == contentsOf(recorded));

  // A long export shows its progress after half a second; cancelled, it
  // writes nothing and leaves the file there as it was. (The window
  // active again after the message box, for its keys.)
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  click(window, "CmdSmyg");
  key(Qt::Key_End);
  const QString old = folder.filePath(QStringLiteral("old.gif"));
  {
    QFile out(old);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("old contents");
  }
  const AnimationSaveAnswerer answerer(
      old,
      [](AnimationDialog& dialog) {
        dialog.findChildren<QRadioButton*>()[0]->click();
        dialog.findChildren<QComboBox*>()[0]->setCurrentIndex(2);  // three times the size
        dialog.findChild<QDoubleSpinBox*>()->setValue(2);
        dialog.findChild<QCheckBox*>()->setChecked(false);
      },
      true);
  QTimer::singleShot(0, &window,
                     [this] { key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.progressShown(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 20000));
  QTest::qWait(100);
  EXPECT_EQ(answerer.told(), QString());
  EXPECT_EQ(contentsOf(old), QByteArray("old contents"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("old.gif"), QStringLiteral("recorded.gif"),
                         QStringLiteral("sketch.gif")}));
}

// 退出 or the close box while an animation saves cancels the export and ends
// the program at once, not when the export would have finished: the file it
// would replace stays as it was, and nothing new appears beside it.
TEST(WindowExport, ExitOrCloseWhileAnAnimationSavesCancelsItAndEndsAtOnce) {
  struct Case {
    const char* what;
    bool byClose;
  };
  for (const Case& c : {Case{"退出", false}, Case{"close request", true}}) {
    SCOPED_TRACE(c.what);
    Form1 window({.opsPerSecond = 0});  // each figure drawn in one go
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* button : {"CmdMysght", "CmdWsyg", "CmdSmyg"}) {
      click(window, button);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.session().state() == Session::State::Idle; }, 5000));
    const QTemporaryDir folder;
    const QString old = folder.filePath(QStringLiteral("old.webp"));
    {
      QFile out(old);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write("old contents");
    }
    // All three figures three times the size: many seconds of work.
    const AnimationSaveAnswerer answerer(old, [](AnimationDialog& dialog) {
      dialog.findChildren<QRadioButton*>()[0]->click();
      dialog.findChildren<QComboBox*>()[0]->setCurrentIndex(2);
    });
    QElapsedTimer sinceExit;
    std::optional<testing::Later> exit;
    testing::Later start(0, [&] {
      QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      // Within the first half second, before the progress shows.
      exit.emplace(100, [&] {
        sinceExit.start();
        if (c.byClose) {
          window.close();
        } else {
          click(window, "CmdExit");
        }
      });
    });
    EXPECT_EQ(testing::runUntilExit(60000), 0);
    ASSERT_TRUE(sinceExit.isValid());
    EXPECT_LT(sinceExit.elapsed(), 5000) << "ended when the export would have";
    EXPECT_EQ(contentsOf(old), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("old.webp")});
    EXPECT_EQ(answerer.told(), QString());
  }
}

}  // namespace
}  // namespace handdraw
