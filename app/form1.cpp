#include "form1.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "window_description.hpp"
#include "x11_watch.hpp"

namespace handdraw {

namespace {

QColor toQColor(Colour c) { return {redOf(c), greenOf(c), blueOf(c)}; }

QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The regular-script faces that stand in for the labels' face where it is
// missing. Registered once per process, however many windows there are.
void registerLabelFaceSubstitutes() {
  static const bool registered = [] {
    QStringList substitutes;
    for (const std::string_view face : ui::kLabelFaceSubstitutes) {
      substitutes << qstr(face);
    }
    QFont::insertSubstitutions(qstr(ui::kLabelFace), substitutes);
    return true;
  }();
  static_cast<void>(registered);
}

// A label that fills its rectangle with its back colour itself. Declared
// opaque (autoFillBackground), a label is skipped by the toolkit when the
// window beneath it repaints a region, and the window's paint then covers its
// text; painting the back colour here keeps it both opaque and repainted.
class BackFilledLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.end();
    QLabel::paintEvent(event);
  }
};

// Where the caption's ink ends, drawn in a font at the top-left of a label:
// the line's top is the label's top, and its baseline lies one line ascent
// below, the tallest ascent of the faces that the text falls back to.
QRect inkOf(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const QRect ink = QFontMetrics(font).tightBoundingRect(text);
  return ink.translated(0, static_cast<int>(std::ceil(line.ascent())));
}

// The labels are laid out for a regular-script face. Where another face
// stands in, its glyphs may need more room (a taller ascent, wider Latin
// letters): the caption is then set a pixel smaller at a time until no glyph
// is clipped. The labels keep their places, so they never cover each other
// or the buttons; with the intended face every glyph fits and nothing
// changes.
void fitCaption(QLabel* label) {
  QFont font = label->font();
  while (font.pixelSize() > 1) {
    const QRect ink = inkOf(label->text(), font);
    if (ink.bottom() < label->height() && ink.right() < label->width()) {
      break;
    }
    font.setPixelSize(font.pixelSize() - 1);
  }
  label->setFont(font);
}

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

  registerLabelFaceSubstitutes();
  std::vector<std::pair<int, QPushButton*>> buttons;
  for (const ui::Control& c : ui::kControls) {
    const QRect geometry(ui::px(c.left), ui::px(c.top), ui::px(c.width), ui::px(c.height));
    if (c.kind == ui::ControlKind::Label) {
      auto* label = new BackFilledLabel(qstr(c.caption), this);
      label->setObjectName(qstr(c.name));
      label->setGeometry(geometry);
      QFont font(qstr(ui::kLabelFace));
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
      fitCaption(label);
      continue;
    }
    auto* button = new CommandButton(qstr(c.caption), this);
    button->setObjectName(qstr(c.name));
    button->setGeometry(geometry);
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
  if (session_.drawing() != frameTimer_.isActive()) {
    session_.drawing() ? frameTimer_.start() : frameTimer_.stop();
  }
  if (!change.state) {
    return;
  }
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
