// What the window writes and copies: the picture through Ctrl+C and Ctrl+S,
// and every kind of target a save or a recording may meet.

#include "tests/window_fixtures.hpp"

namespace handdraw {
namespace {

// The picture saved or copied is what the window shows: every pixel of the
// figures' reach but the buttons'.
void expectPictureIsTheWindow(Form1& window, const QImage& picture) {
  const double ratio = window.session().layer().ratio();
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), QSize(static_cast<int>(std::ceil(800 * ratio)),
                                  static_cast<int>(std::ceil(550 * ratio))));
  // Not the buttons, nor the player's controls where they show: they are
  // the window's, not the picture's.
  QRegion buttons;
  QList<QWidget*> controls;
  for (QPushButton* b : window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    controls.append(b);
  }
  controls.append(window.findChild<PlayerControls*>());
  for (const QWidget* c : controls) {
    if (!c->isVisible()) {
      continue;
    }
    const QRect g = c->geometry();
    buttons += QRectF(QPointF(g.topLeft()) * ratio, QSizeF(g.size()) * ratio).toAlignedRect();
  }
  int differ = 0;
  const QImage p = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      if (!buttons.contains(QPoint(x, y)) && p.pixel(x, y) != shown.pixel(x, y)) {
        ++differ;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST_F(WindowExtras, CtrlCCopiesThePictureAsShownEvenHalfDrawn) {
  click(window, "CmdMysght");
  QTest::qWait(300);  // half drawn
  key(Qt::Key_P);     // held still, so the window can be compared
  key(Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_GT(window.session().layer().drawnPixelCount(), 0);
  expectPictureIsTheWindow(window, copied);
}

// Answers the next file dialog with a path.
class FileDialogAnswerer {
 public:
  explicit FileDialogAnswerer(QString path) : path_(std::move(path)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        proposed_ = dialog->selectedFiles().value(0);
        dialog->selectFile(path_);
        static_cast<QDialog*>(dialog)->accept();  // public in QDialog
      }
    });
    poll_.start(5);
  }
  [[nodiscard]] const QString& proposed() const { return proposed_; }

 private:
  QTimer poll_;
  QString path_;
  QString proposed_;
};

TEST_F(WindowExtras, CtrlSSavesThePictureAsAPngInTheFileTheDialogNames) {
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("sun.png"));
  {
    const FileDialogAnswerer answerer(file);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(
        QFileInfo(answerer.proposed()).fileName().startsWith(QString::fromUtf8("模拟手工画图-")));
    EXPECT_TRUE(answerer.proposed().endsWith(QStringLiteral(".png")));
  }
  const QImage saved(file);
  ASSERT_FALSE(saved.isNull());
  expectPictureIsTheWindow(window, saved);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("sun.png")});
}

// A small fitted window shows the picture small; what is saved or copied is
// never smaller than the described picture, drawn again at that size, as
// sharp as the figure draws it there.
TEST_F(WindowExtras, ASmallFittedWindowSavesAndCopiesThePictureAtTheDescribedSize) {
  window.resize(400, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(400, 300); }, 2000));
  key(Qt::Key_F);
  ASSERT_LT(window.session().layer().ratio(), 1.0);
  click(window, "CmdWsyg");
  key(Qt::Key_End);
  const LayerSize described = reachAt(1.0);
  RasterSurface sun(described.width, described.height, 1.0);
  makeFigure(FigureId::Radiating).run(sun);
  const QImage expected = StillPicture(1.0).with(sun).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(expected.size(), QSize(800, 550));

  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("small.png"));
  {
    const FileDialogAnswerer answerer(file);
    key(Qt::Key_S, Qt::ControlModifier);
  }
  window.activateWindow();  // as the viewer's click would, after the dialog
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  key(Qt::Key_C, Qt::ControlModifier);
  const struct {
    const char* how;
    QImage picture;
  } kept[] = {{"saved", QImage(file)}, {"copied", QGuiApplication::clipboard()->image()}};
  for (const auto& k : kept) {
    SCOPED_TRACE(k.how);
    const QImage picture = k.picture.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), expected.size());
    int differ = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        differ += picture.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(WindowExtras, ACancelledSaveWritesNothing) {
  const QTemporaryDir folder;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->setDirectory(folder.path());
      dialog->reject();  // as Esc or the Cancel button
    }
  });
  poll.start(5);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no message either
}

// Saving where nothing can be written (the dialog lets through what a file
// system then refuses: a read-only or full disk; here a folder that even
// root cannot write in) leaves nothing behind and says why.
TEST(WindowSave, AFailedWriteLeavesNothingAndSaysWhy) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString problem = PictureFiles::write(image, "/proc/handdraw-sun.png", Words());
  EXPECT_FALSE(problem.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/handdraw-sun.png")));
  const QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("green.png"));
  EXPECT_EQ(PictureFiles::write(image, file.toStdString(), Words()), QString());
  EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), image);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("green.png")});
}

// What a path holds, as lstat sees it: its kind and permissions, and the
// first bytes of a regular file.
struct Found {
  mode_t mode = 0;
  std::string head;
};

std::optional<Found> look(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    return std::nullopt;
  }
  Found found{st.st_mode, {}};
  if (S_ISREG(st.st_mode)) {
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
      char head[4] = {};
      found.head.assign(head, std::fread(head, 1, sizeof head, in));
      std::fclose(in);
    }
  }
  return found;
}

// The names in a folder, as bytes.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") {
        names.insert(entry->d_name);
      }
    }
    closedir(dir);
  }
  return names;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// An ordinary user's id, for what root may do and a user may not.
constexpr uid_t kNobody = 65534;

// What `write` says when run as an ordinary user: in a child process that
// has given up root, where the tests run as root; else as they are.
std::string asOrdinaryUser(const std::function<std::string()>& write) {
  if (geteuid() != 0) {
    return write();
  }
  int out[2];
  if (pipe(out) != 0) {
    return "(no pipe)";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    const bool dropped = setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
                         setresuid(kNobody, kNobody, kNobody) == 0;
    const std::string said = dropped ? write() : std::string("(could not drop root)");
    const ssize_t written = ::write(out[1], said.data(), said.size());
    _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string said;
  char chunk[256];
  for (ssize_t n = 0; (n = read(out[0], chunk, sizeof chunk)) > 0;) {
    said.append(chunk, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return said;
}

// Saving a picture and recording an animation write through one rule: a
// regular file is replaced once the new one is whole (written in place where
// replacing it would lose a name, or where its folder may not be written),
// a link's target is replaced and the link kept, any other kind of file is
// refused and left as it was, a failure is said with the system's own
// reason and leaves nothing behind, and a name is kept byte for byte.
TEST(WritingFiles, EveryKindOfTargetThroughSaveAndRecording) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  struct Writer {
    const char* name;
    std::string head;  // what the written file starts with
    std::function<std::string(const std::string&)> write;
  };
  // In English here; in Chinese, the program's language, below.
  const Words english(Language::English);
  const Writer writers[] = {
      {"save", "\x89PNG",
       [&](const std::string& path) {
         return PictureFiles::write(image, path, english).toStdString();
       }},
      {"record", "GIF8",
       [&](const std::string& path) {
         return recordFigures({FigureId::Radiating}, path, 10'000'000, english);
       }},
  };
  const mode_t umaskNow = umask(0);
  umask(umaskNow);
  const bool root = geteuid() == 0;

  struct Case {
    const char* what;
    std::string name;  // the path written, in the case's folder
    // Makes what is there before; false where this machine cannot (the
    // case is then skipped).
    std::function<bool(const std::string& folder)> before;
    // What the writer says: empty for success, else a part of the message.
    std::string says;
    // Checks the folder afterwards.
    std::function<void(const std::string& folder, const Writer& writer)> after;
    // Written by an ordinary user, who owns the folder (root may write
    // where a user may not).
    bool byUser = false;
  };
  const auto only = [](const std::string& folder, std::set<std::string> names) {
    EXPECT_EQ(namesIn(folder), names);
  };
  const std::string old = "old contents";
  const auto plant = [&](const std::string& path, mode_t mode) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool made = out != nullptr && std::fwrite(old.data(), 1, old.size(), out) == old.size();
    if (out != nullptr) {
      std::fclose(out);
    }
    return made && chmod(path.c_str(), mode) == 0;
  };
  const Case cases[] = {
      {"a new file", "new.gif", [](const std::string&) { return true; }, "",
       [&](const std::string& folder, const Writer& w) {
         const auto found = look(folder + "/new.gif");
         ASSERT_TRUE(found);
         EXPECT_TRUE(S_ISREG(found->mode));
         EXPECT_EQ(found->mode & 0777, 0666 & ~umaskNow);
         EXPECT_EQ(found->head, w.head);
         only(folder, {"new.gif"});
       }},
      {"an existing file", "old.gif",
       [&](const std::string& folder) { return plant(folder + "/old.gif", 0640); }, "",
       [&](const std::string& folder, const Writer& w) {
         const auto found = look(folder + "/old.gif");
         ASSERT_TRUE(found);
         EXPECT_EQ(found->mode & 0777, 0640U);  // its permissions kept
         EXPECT_EQ(found->head, w.head);
         only(folder, {"old.gif"});
       }},
      {"a symbolic link", "link.gif",
       [&](const std::string& folder) {
         return plant(folder + "/real.gif", 0644) &&
                symlink("real.gif", (folder + "/link.gif").c_str()) == 0;
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         EXPECT_TRUE(S_ISLNK(look(folder + "/link.gif")->mode));
         EXPECT_EQ(look(folder + "/real.gif")->head, w.head);
         only(folder, {"link.gif", "real.gif"});
       }},
      {"a named pipe", "fifo.gif",
       [](const std::string& folder) { return mkfifo((folder + "/fifo.gif").c_str(), 0644) == 0; },
       "it is a named pipe (FIFO), not a regular file",
       [&](const std::string& folder, const Writer&) {
         EXPECT_TRUE(S_ISFIFO(look(folder + "/fifo.gif")->mode));
         only(folder, {"fifo.gif"});
       }},
      {"a device node", "null.gif",
       [](const std::string& folder) {
         return mknod((folder + "/null.gif").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       "it is a character device, not a regular file",
       [&](const std::string& folder, const Writer&) {
         EXPECT_TRUE(S_ISCHR(look(folder + "/null.gif")->mode));
         only(folder, {"null.gif"});
       }},
      {"a folder", "sub.gif",
       [](const std::string& folder) { return mkdir((folder + "/sub.gif").c_str(), 0755) == 0; },
       "it is a folder, not a regular file",
       [&](const std::string& folder, const Writer&) {
         EXPECT_TRUE(S_ISDIR(look(folder + "/sub.gif")->mode));
         EXPECT_TRUE(namesIn(folder + "/sub.gif").empty());
         only(folder, {"sub.gif"});
       }},
      {"a full file system", "full/old.gif",
       [&](const std::string& folder) {
         const std::string full = folder + "/full";
         return mkdir(full.c_str(), 0755) == 0 &&
                run("mount -t tmpfs -o size=16k tmpfs '" + full + "' 2>/dev/null") &&
                plant(full + "/old.gif", 0644) &&
                // Filled to the last block (dd ends on the full disk).
                (run("dd if=/dev/zero of='" + full + "/filler' bs=1k 2>/dev/null"), true);
       },
       "the disk is full",
       [&](const std::string& folder, const Writer&) {
         EXPECT_EQ(look(folder + "/full/old.gif")->head, "old ");  // as it was
         only(folder + "/full", {"filler", "old.gif"});
         run("umount '" + folder + "/full'");
       }},
      {"a folder that cannot be written", "ro/new.gif",
       [&](const std::string& folder) {
         const std::string ro = folder + "/ro";
         if (mkdir(ro.c_str(), 0755) != 0) {
           return false;
         }
         // Root writes where permissions say no: a read-only mount then.
         return root ? run("mount -t tmpfs -o ro,size=16k tmpfs '" + ro + "' 2>/dev/null")
                     : chmod(ro.c_str(), 0555) == 0;
       },
       root ? "the file system is read-only" : "no permission to write there",
       [&](const std::string& folder, const Writer&) {
         only(folder + "/ro", {});
         if (root) {
           run("umount '" + folder + "/ro'");
         }
       }},
      {"a missing folder", "missing/new.gif", [](const std::string&) { return true; },
       "the folder does not exist",
       [&](const std::string& folder, const Writer&) { only(folder, {}); }},
      {"a file made read-only", "old.gif",
       [&](const std::string& folder) {
         // A user's own file and folder, the file made read-only by them.
         return plant(folder + "/old.gif", 0444) &&
                (!root || (chown(folder.c_str(), kNobody, kNobody) == 0 &&
                           chown((folder + "/old.gif").c_str(), kNobody, kNobody) == 0));
       },
       "no permission to write this file",
       [&](const std::string& folder, const Writer&) {
         const auto found = look(folder + "/old.gif");
         ASSERT_TRUE(found);
         EXPECT_EQ(found->head, "old ");  // as it was
         EXPECT_EQ(found->mode & 0777, 0444U);
         only(folder, {"old.gif"});
       },
       true},
      {"a file with two names", "old.gif",
       [&](const std::string& folder) {
         return plant(folder + "/old.gif", 0640) &&
                link((folder + "/old.gif").c_str(), (folder + "/other.gif").c_str()) == 0;
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         // Still one file under both names, with the new contents.
         struct stat one {};
         struct stat other {};
         ASSERT_EQ(stat((folder + "/old.gif").c_str(), &one), 0);
         ASSERT_EQ(stat((folder + "/other.gif").c_str(), &other), 0);
         EXPECT_EQ(one.st_ino, other.st_ino);
         EXPECT_EQ(one.st_nlink, 2U);
         EXPECT_EQ(one.st_mode & 0777, 0640U);
         EXPECT_EQ(look(folder + "/other.gif")->head, w.head);
         only(folder, {"old.gif", "other.gif"});
       }},
      {"a file with two names on a full file system", "full/old.gif",
       [&](const std::string& folder) {
         const std::string full = folder + "/full";
         // Empty, so that any new contents need room the disk has not.
         return mkdir(full.c_str(), 0755) == 0 &&
                run("mount -t tmpfs -o size=16k tmpfs '" + full + "' 2>/dev/null") &&
                run(": >'" + full + "/old.gif'") &&
                link((full + "/old.gif").c_str(), (full + "/other.gif").c_str()) == 0 &&
                (run("dd if=/dev/zero of='" + full + "/filler' bs=1k 2>/dev/null"), true);
       },
       "the disk is full",
       [&](const std::string& folder, const Writer&) {
         EXPECT_EQ(look(folder + "/full/old.gif")->head, "");  // as it was
         EXPECT_EQ(look(folder + "/full/other.gif")->head, "");
         only(folder + "/full", {"filler", "old.gif", "other.gif"});
         run("umount '" + folder + "/full'");
       }},
      {"a writable file in a folder that cannot be written", "ro/old.gif",
       [&](const std::string& folder) {
         // The user's file, in a folder they may read but not write in.
         const std::string ro = folder + "/ro";
         return mkdir(ro.c_str(), 0755) == 0 && plant(ro + "/old.gif", 0644) &&
                (!root || chown((ro + "/old.gif").c_str(), kNobody, kNobody) == 0) &&
                chmod(folder.c_str(), 0755) == 0 && chmod(ro.c_str(), 0555) == 0;
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         EXPECT_EQ(look(folder + "/ro/old.gif")->head, w.head);
         EXPECT_EQ(look(folder + "/ro/old.gif")->mode & 0777, 0644U);
         only(folder + "/ro", {"old.gif"});
         chmod((folder + "/ro").c_str(), 0755);
       },
       true},
      {"a name that reads like two others", "a\xef\xbf\xbd.gif",
       [&](const std::string& folder) {
         // Shown alike, as a\uFFFD.gif, by anything that decodes them.
         return plant(folder + "/a\xff.gif", 0644) && plant(folder + "/a\xfe.gif", 0644);
       },
       "",
       [&](const std::string& folder, const Writer& w) {
         // Written under its own bytes; the look-alikes are left alone.
         EXPECT_EQ(look(folder + "/a\xef\xbf\xbd.gif")->head, w.head);
         EXPECT_EQ(look(folder + "/a\xff.gif")->head, "old ");
         EXPECT_EQ(look(folder + "/a\xfe.gif")->head, "old ");
         only(folder, {"a\xef\xbf\xbd.gif", "a\xff.gif", "a\xfe.gif"});
         unlink((folder + "/a\xff.gif").c_str());
         unlink((folder + "/a\xfe.gif").c_str());
       }},
      {"a name that is not UTF-8", "lat\xe9n.gif", [](const std::string&) { return true; }, "",
       [&](const std::string& folder, const Writer& w) {
         EXPECT_EQ(look(folder + "/lat\xe9n.gif")->head, w.head);
         only(folder, {"lat\xe9n.gif"});
         // A name the toolkit cannot decode, it cannot remove either.
         unlink((folder + "/lat\xe9n.gif").c_str());
       }},
  };
  for (const Writer& writer : writers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + " to " + c.what);
      const QTemporaryDir dir;
      const std::string folder = QFile::encodeName(dir.path()).toStdString();
      if (!c.before(folder)) {
        std::printf("skipped: %s to %s (this machine cannot make one)\n", writer.name, c.what);
        continue;
      }
      const std::string path = folder + "/" + c.name;
      const std::string said =
          c.byUser ? asOrdinaryUser([&] { return writer.write(path); }) : writer.write(path);
      if (c.says.empty()) {
        EXPECT_EQ(said, "");
      } else {
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find(c.name), std::string::npos) << said;  // names the file
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;    // in one line
      }
      c.after(folder, writer);
    }
  }
  // The same reasons in the program's own language.
  const QTemporaryDir dir;
  const std::string fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).toStdString();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(PictureFiles::write(image, fifo, Words()).toStdString(),
            "无法写入 " + fifo + "：这是一个命名管道（FIFO），不是普通文件");
}

// A name the dialog lists with a replacement character stands for a file
// whose name is not valid UTF-8. Typed, such a name is written under exactly
// the bytes typed, leaving the look-alike alone; picked from the listing, it
// is the look-alike, replaced only once the user says so; picked where two
// entries read alike, it is refused, since no one can tell which is meant.
TEST_F(WindowExtras, ALookAlikeNameIsReplacedOnlyWhenPickedAndConfirmed) {
  const std::string shown = "a\xef\xbf\xbd.png";  // a\uFFFD.png
  struct Case {
    const char* what;
    std::vector<std::string> before;  // files there, of old contents
    bool pick;                        // picked from the listing, else typed
    QMessageBox::StandardButton answer;
    std::string replaced;  // the file that gets the picture, if any
    const char* says;      // a part of a message the user sees, if any
  };
  const Case cases[] = {
      {"typed", {"a\xff.png"}, false, QMessageBox::NoButton, shown, ""},
      {"picked, replace", {"a\xff.png"}, true, QMessageBox::Yes, "a\xff.png", "已存在"},
      {"picked, keep", {"a\xff.png"}, true, QMessageBox::No, "", "已存在"},
      {"picked, one of two alike",
       {"a\xff.png", "a\xfe.png"},
       true,
       QMessageBox::NoButton,
       "",
       "几个文件都显示为"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    for (const std::string& name : c.before) {
      std::FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fputs("old contents", out);
      std::fclose(out);
    }
    const QString decoded = QFile::decodeName(QByteArray::fromStdString(shown));
    QString said;
    QTimer poll;
    bool answered = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        said = box->text();
        if (QAbstractButton* button = box->button(c.answer)) {
          button->click();
        } else {
          box->accept();  // a message's OK
        }
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr || answered) {
        return;
      }
      answered = true;
      dialog->setDirectory(dir.path());
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      if (c.pick) {
        // What a dialog does when the user picks the entry in its listing:
        // it makes the entry current and shows its name. (Qt's own dialog
        // lists no name that is not valid UTF-8; a desktop's may.)
        const QString entry = dir.filePath(decoded);
        dialog->selectFile(entry);
        Q_EMIT dialog->currentChanged(entry);
      } else {
        edit->clear();
        // Typed one character at a time (the test's key table knows no
        // replacement character).
        for (const QChar ch : decoded) {
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
          QApplication::sendEvent(edit, &press);
        }
      }
      ASSERT_EQ(edit->text(), decoded);
      static_cast<QDialog*>(dialog)->accept();  // public in QDialog
    });
    poll.start(5);
    window.activateWindow();  // back from the last case's dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    key(Qt::Key_S, Qt::ControlModifier);
    poll.stop();
    std::set<std::string> expected(c.before.begin(), c.before.end());
    if (!c.replaced.empty()) {
      expected.insert(c.replaced);
    }
    EXPECT_EQ(namesIn(folder), expected);
    for (const std::string& name : expected) {
      EXPECT_EQ(look(folder + "/" + name)->head, name == c.replaced ? "\x89PNG" : "old ") << name;
    }
    if (*c.says == '\0') {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    } else {
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }
    // Names the toolkit cannot decode, it cannot remove either.
    for (const std::string& name : expected) {
      unlink((folder + "/" + name).c_str());
    }
  }
}

}  // namespace
}  // namespace handdraw
