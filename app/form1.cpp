#include "form1.hpp"

#include <dirent.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "file_writer.hpp"
#include "window_description.hpp"
#include "x11_watch.hpp"

namespace handdraw {

namespace {

QColor toQColor(Colour c) { return {redOf(c), greenOf(c), blueOf(c)}; }

QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The program's own faces (see kLabelFace), registered once per process,
// however many windows there are, before any caption is drawn.
void registerFaces() {
  static const bool registered = [] {
    for (const char* face : {":/handdraw/faces/label.ttf", ":/handdraw/faces/button.ttf"}) {
      if (QFontDatabase::addApplicationFont(QString::fromLatin1(face)) < 0) {
        qWarning("handdraw: the built-in face %s could not be loaded", face);
      }
    }
    return true;
  }();
  static_cast<void>(registered);
}

// A caption in one of the program's faces. Drawn from the outlines alone,
// without hinting or subpixel colour, so that the machine's font settings do
// not change its pixels either.
QFont captionFont(std::string_view face, QFont font) {
  font.setFamilies({qstr(face)});
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  return font;
}

// A label that paints itself: its back colour over its whole rectangle, and
// its caption at the top left, bold.
//
// Declared opaque (autoFillBackground), a label is skipped by the toolkit
// when the window beneath it repaints a region, and the window's paint then
// covers its text; painting the back colour here keeps it both opaque and
// repainted.
//
// The regular-script face has no bold. The toolkit would make its glyphs
// bolder only where it draws them from its glyph cache (up to 64 device
// pixels), and draw larger ones thin from their outlines: Label1 from a
// scale of 2 on, the others from 3. So the caption is drawn from its
// outlines at every size, and made bold by tracing them with a pen 1/24 of
// the size wide, as the font engine's own bold would.
class CaptionLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    QFont regular = font();
    regular.setWeight(QFont::Normal);
    QPainterPath caption;
    caption.addText(0, QFontMetricsF(regular).ascent(), regular, text());
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(caption, ink);
    painter.strokePath(
        caption, QPen(ink, regular.pixelSize() / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
};

// A push button that Return and keypad Enter press as Space does, although
// none of the buttons is the window's default button.
class CommandButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// The rectangle from (x0, y0) to (x1, y1), mapped to another grid and
// rounded outward, so that every pixel it touches is covered.
template <typename Map>
QRect outward(int x0, int y0, int x1, int y1, Map map) {
  const auto left = static_cast<int>(std::floor(map(x0)));
  const auto top = static_cast<int>(std::floor(map(y0)));
  const auto right = static_cast<int>(std::ceil(map(x1)));
  const auto bottom = static_cast<int>(std::ceil(map(y1)));
  return {left, top, right - left, bottom - top};
}

QRect toDevice(const QRect& r, double ratio) {
  return outward(r.x(), r.y(), r.x() + r.width(), r.y() + r.height(),
                 [ratio](int v) { return v * ratio; });
}

QRect toLogical(const PixelRect& r, double ratio) {
  return outward(r.x, r.y, r.x + r.width, r.y + r.height, [ratio](int v) { return v / ratio; });
}

// The bytes of a file name the save dialog gives. A name in the folder that
// is not valid in the locale's encoding reaches the dialog with replacement
// characters; the folder's own entry that reads the same gives its bytes
// back, so that the file picked is the file written.
std::string fileNameBytes(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  if (!path.contains(QChar::ReplacementCharacter)) {
    return encoded.toStdString();
  }
  const QFileInfo info(path);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  std::string found = encoded.toStdString();
  if (DIR* dir = opendir(folder.constData())) {
    while (const dirent* entry = readdir(dir)) {
      if (QFile::decodeName(entry->d_name) == info.fileName()) {
        found = folder.toStdString() + "/" + entry->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

}  // namespace

Form1::Form1(Session::Options options, QWidget* parent)
    : QWidget(parent),
      session_(std::move(options)),
      photo_(QImage(QStringLiteral(":/handdraw/photo.jpg")).convertToFormat(QImage::Format_RGB32)),
      photoShown_(photo_) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(qstr(ui::kCaption));
  // Every size of the icon there is, so that docks and task switchers need
  // not scale a small one up.
  QIcon icon;
  const QDir icons(QStringLiteral(":/handdraw/icons"));
  for (const QString& file : icons.entryList(QDir::Files)) {
    icon.addFile(icons.filePath(file));
  }
  setWindowIcon(icon);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, toQColor(ui::kBackColour));
  setPalette(pal);
  // Every pixel is painted by paintEvent: the toolkit need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(ui::px(ui::kClientWidthTwips), ui::px(ui::kClientHeightTwips));

  registerFaces();
  std::vector<std::pair<int, QPushButton*>> buttons;
  for (const ui::Control& c : ui::kControls) {
    const QRect geometry(ui::px(c.left), ui::px(c.top), ui::px(c.width), ui::px(c.height));
    if (c.kind == ui::ControlKind::Label) {
      auto* label = new CaptionLabel(qstr(c.caption), this);
      label->setObjectName(qstr(c.name));
      label->setGeometry(geometry);
      QFont font = captionFont(ui::kLabelFace, label->font());
      font.setPixelSize(c.fontPixels);
      font.setWeight(QFont::Bold);
      label->setFont(font);
      QPalette lp = label->palette();
      lp.setColor(QPalette::WindowText, toQColor(c.foreColour));
      lp.setColor(QPalette::Window, toQColor(ui::kBackColour));
      label->setPalette(lp);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setFocusPolicy(Qt::NoFocus);
      label->setTextFormat(Qt::PlainText);
      continue;
    }
    auto* button = new CommandButton(qstr(c.caption), this);
    button->setObjectName(qstr(c.name));
    button->setGeometry(geometry);
    // The desktop's button size and weight, in the program's face.
    button->setFont(captionFont(ui::kButtonFace, button->font()));
    button->setAutoDefault(false);
    button->setDefault(false);
    if (c.command) {
      connect(button, &QPushButton::clicked, this,
              [this, command = *c.command] { press(command); });
    }
    buttons.emplace_back(c.tabIndex, button);
  }
  std::sort(buttons.begin(), buttons.end());
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    setTabOrder(buttons[i - 1].second, buttons[i].second);
  }
  if (!buttons.empty()) {
    buttons.front().second->setFocus(Qt::OtherFocusReason);
  }

  addViewerActions();
  fitLayer();
  frameTimer_.setTimerType(Qt::PreciseTimer);
  frameTimer_.setInterval(16);  // about one display frame
  connect(&frameTimer_, &QTimer::timeout, this, &Form1::frame);
  if (X11Watch::applies()) {
    watch_ = std::make_unique<X11Watch>(
        *this, X11Watch::Handlers{.pixelsLost =
                                      [this](const PixelRect& region) {
                                        session_.pixelsLost(region);
                                        follow(session_.takeChange());
                                      },
                                  // Nothing is left to draw on or to close:
                                  // the program ends as a close would.
                                  .destroyed = [this] { endProgram(); }});
  }
}

Form1::~Form1() = default;

// ------------------------------------------------------------------ commands

void Form1::press(Command command) { follow(session_.press(command)); }

void Form1::frame() { follow(session_.frame()); }

void Form1::follow(const Session::Change& change) {
  if (!change.dirty.empty()) {
    update(toLogical(change.dirty, session_.layer().ratio()));
  }
  if (ending_) {
    return;
  }
  // Frames only while the pen draws: a paused or idle window costs nothing.
  if (const bool drawing = session_.drawing() && !session_.paused();
      drawing != frameTimer_.isActive()) {
    drawing ? frameTimer_.start() : frameTimer_.stop();
  }
  if (!change.state) {
    return;
  }
  tellAssistiveTools(change.announcement);
  switch (*change.state) {
    case Session::State::Busy:
      // Clicks, and a close request, wait their turn.
      setCursor(Qt::BusyCursor);
      break;
    case Session::State::Idle:
      unsetCursor();
      Q_EMIT becameIdle();
      break;
    case Session::State::Ended:
      endProgram();
      break;
    case Session::State::EndedByError:
      // The command ended where it failed; what it drew stays on the screen
      // under the report.
      unsetCursor();
      reportError();
      break;
  }
}

void Form1::reportError() {
  ending_ = true;
  frameTimer_.stop();
  try {
    QMessageBox box(QMessageBox::Critical, qstr(Session::programName()),
                    qstr(session_.errorMessage()), QMessageBox::Ok, this);
    box.exec();
  } catch (const std::bad_alloc&) {
    // No memory left even for the message: one line where it can still go.
    std::fprintf(stderr, "handdraw: %s\n", session_.errorMessage().c_str());
  }
  endProgram();
}

void Form1::endProgram() {
  ending_ = true;
  frameTimer_.stop();
  QCoreApplication::exit(session_.state() == Session::State::EndedByError ? 1 : 0);
}

// ------------------------------------------------------------------ extras

void Form1::addViewerActions() {
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    auto* action = new QAction(qstr(extra.text), this);
    QList<QKeySequence> keys;
    for (const std::string_view key : extra.keys) {
      if (!key.empty()) {
        keys << QKeySequence::fromString(qstr(key), QKeySequence::PortableText);
      }
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id = extra.id] { run(id); });
    addAction(action);
  }
  // A right click lists them with their keys.
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Form1::run(ui::Extra extra) {
  switch (extra) {
    case ui::Extra::Save:
      savePicture();
      return;
    case ui::Extra::Copy:
      copyPicture();
      return;
    case ui::Extra::Faster:
      session_.faster();
      return;
    case ui::Extra::Slower:
      session_.slower();
      return;
    case ui::Extra::DescribedPace:
      session_.describedPace();
      return;
    case ui::Extra::Finish:
      follow(session_.finishFigure());
      return;
    case ui::Extra::DropWaiting:
      leaveFullScreenOrDropWaiting();
      return;
    case ui::Extra::Pause:
      session_.setPaused(!session_.paused());
      tellAssistiveTools(session_.pauseAnnouncement());
      follow(session_.takeChange());
      return;
    case ui::Extra::Step:
      follow(session_.step());
      return;
    case ui::Extra::FullScreen:
      toggleFullScreen();
      return;
    case ui::Extra::Keys:
      showKeys();
      return;
  }
}

QImage Form1::picture() {
  const double ratio = session_.layer().ratio();
  const LayerSize reach = reachAt(ratio);
  QImage image(reach.width, reach.height, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  const QRect area(0, 0, ui::px(static_cast<int>(kReachWidthTwips)),
                   ui::px(static_cast<int>(kReachHeightTwips)));
  // The window's own painting, then the labels over it; not the buttons.
  render(&image, {}, area, QWidget::DrawWindowBackground);
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    label->render(&image, label->pos(), {}, QWidget::DrawWindowBackground);
  }
  image.setDevicePixelRatio(1.0);
  return image;
}

void Form1::savePicture() {
  // The picture as it is now, even while the pen goes on.
  const QImage image = picture();
  const QDateTime now = QDateTime::currentDateTime();
  const QString name =
      qstr(Session::pictureName(now.date().year(), now.date().month(), now.date().day(),
                                now.time().hour(), now.time().minute(), now.time().second()));
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  QFileDialog dialog(this, QStringLiteral("保存图片"), QDir(folder).filePath(name),
                     QStringLiteral("PNG (*.png)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an ending is a PNG all the same.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;  // cancelled: nothing changes
  }
  const QString path = dialog.selectedFiles().constFirst();
  if (const QString problem = writePicture(image, fileNameBytes(path)); !problem.isEmpty()) {
    QMessageBox::warning(this, qstr(Session::programName()),
                         QStringLiteral("图片没有保存：%1").arg(problem));
  }
}

QString Form1::writePicture(const QImage& image, const std::string& path) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return QStringLiteral("the picture could not be made into a PNG");
  }
  return QString::fromLocal8Bit(
      FileWriter::write(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())))
          .c_str());
}

void Form1::copyPicture() { QGuiApplication::clipboard()->setImage(picture()); }

void Form1::tellAssistiveTools(std::string_view news) {
  // The toolkit has no announcements: the window's description carries the
  // news and what the picture shows, and its change is signalled.
  const std::string description = session_.description();
  setAccessibleDescription(news.empty() ? qstr(description)
                                        : qstr(news) + QStringLiteral("。") + qstr(description));
  QAccessibleEvent event(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}

void Form1::toggleFullScreen() { isFullScreen() ? showNormal() : showFullScreen(); }

void Form1::leaveFullScreenOrDropWaiting() {
  if (isFullScreen()) {
    showNormal();
  } else {
    session_.dropWaiting();
  }
}

void Form1::showKeys() {
  QString rows;
  for (const QAction* action : actions()) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) {
      keys << key.toString(QKeySequence::NativeText).toHtmlEscaped();
    }
    rows += QStringLiteral("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>")
                .arg(action->text().toHtmlEscaped(), keys.join(QStringLiteral(", ")));
  }
  QMessageBox box(QMessageBox::Information, QStringLiteral("按键说明"),
                  QStringLiteral("<table>%1</table><p>右键单击窗口也列出这些命令。</p>").arg(rows),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::RichText);
  box.exec();
}

// ------------------------------------------------------------------ painting

void Form1::fitLayer() {
  const double ratio = devicePixelRatioF();
  const bool rescaled = ratio != session_.layer().ratio();
  session_.fitWindow(static_cast<std::int32_t>(std::ceil(width() * ratio)),
                     static_cast<std::int32_t>(std::ceil(height() * ratio)), ratio);
  if (rescaled) {
    photoShown_ = ratio == 1.0
                      ? photo_
                      : photo_.scaled(static_cast<int>(std::lround(photo_.width() * ratio)),
                                      static_cast<int>(std::lround(photo_.height() * ratio)),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
  }
  follow(session_.takeChange());
}

void Form1::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), toQColor(ui::kBackColour));
  // The photograph and the drawing layer are at the device resolution
  // already: from here on the painter works in device pixels and copies
  // only the part that needs painting, one to one.
  const RasterSurface& layer = session_.layer();
  const double ratio = layer.ratio();
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  const QRect area = toDevice(event->rect(), ratio);
  const auto copy = [&](const QImage& image) {
    const QRect part = area & image.rect();
    if (!part.isEmpty()) {
      painter.drawImage(part.topLeft(), image, part);
    }
  };
  // The photograph at its natural size at the origin: clipped, never
  // stretched (at a device pixel ratio above 1, its pixels are interpolated,
  // not repeated).
  copy(photoShown_);
  // The drawing layer seen as an image, without copying it.
  copy(QImage(reinterpret_cast<const uchar*>(layer.bits()), layer.width(), layer.height(),
              static_cast<qsizetype>(layer.width()) * 4, QImage::Format_ARGB32_Premultiplied));
}

void Form1::resizeEvent(QResizeEvent* event) {
  // What falls outside a smaller window is gone for good; what stays
  // visible keeps its drawings.
  fitLayer();
  QWidget::resizeEvent(event);
}

void Form1::showEvent(QShowEvent* event) {
  // Another screen may have another scale. The window exists from the first
  // show on; a connection made again replaces nothing (UniqueConnection).
  if (QWindow* window = windowHandle()) {
    connect(window, &QWindow::screenChanged, this, &Form1::fitLayer, Qt::UniqueConnection);
  }
  QWidget::showEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
  // Closing is the Exit command: it waits for the figure under way, and
  // whatever else waits is dropped.
  press(Command::Exit);
  event->setAccepted(session_.state() == Session::State::Ended);
}

}  // namespace handdraw
