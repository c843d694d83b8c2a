#include "form1.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <cfenv>
#include <utility>

#include "figures/figures.hpp"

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

QRect toQRect(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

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

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent),
      photo_(QImage(QStringLiteral(":/handdraw/photo.jpg")).convertToFormat(QImage::Format_RGB32)),
      raster_(ui::px(ui::kClientWidthTwips), ui::px(ui::kClientHeightTwips)),
      reporter_([this](const RuntimeError& e) { reportByMessageBox(e); }) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(qstr(ui::kCaption));
  setWindowIcon(QIcon(QStringLiteral(":/handdraw/handdraw.ico")));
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
      continue;
    }
    auto* button = new QPushButton(qstr(c.caption), this);
    button->setObjectName(qstr(c.name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    connect(button, &QPushButton::clicked, this, [this, request = c.command] { submit(request); });
    buttons.emplace_back(c.tabIndex, button);
  }
  std::sort(buttons.begin(), buttons.end());
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    setTabOrder(buttons[i - 1].second, buttons[i].second);
  }
  if (!buttons.empty()) {
    buttons.front().second->setFocus(Qt::OtherFocusReason);
  }

  rebuildLayer();
  frameTimer_.setTimerType(Qt::PreciseTimer);
  frameTimer_.setInterval(16);  // about one display frame
  connect(&frameTimer_, &QTimer::timeout, this, &Form1::advanceFigure);
}

Form1::~Form1() = default;

bool Form1::busy() const { return figure_.has_value() || !queue_.empty() || reporting_; }

void Form1::setOpsPerSecond(std::int64_t opsPerSecond) { pace_ = PenPace(opsPerSecond); }

void Form1::injectSurfaceFault(std::int64_t failAt, Status status) {
  pendingSurfaceFault_ = {failAt, status};
}

void Form1::injectArithmeticFault(std::int64_t beforeOperation) {
  pendingArithmeticFault_ = beforeOperation;
}

void Form1::setErrorReporter(std::function<void(const RuntimeError&)> reporter) {
  reporter_ = std::move(reporter);
}

// ------------------------------------------------------------------ commands

void Form1::submit(Request request) {
  queue_.push_back(request);
  if (!figure_ && !reporting_ && queue_.size() == 1) {
    runNext();
  }
}

void Form1::runNext() {
  while (!figure_ && !reporting_ && !queue_.empty()) {
    const Request request = queue_.front();
    queue_.pop_front();
    history_.push_back(request);
    carryOut(request);
  }
  if (!busy()) {
    Q_EMIT becameIdle();
  }
}

void Form1::armSurface() {
  faulty_.reset();
  if (pendingSurfaceFault_) {
    faulty_ = std::make_unique<FaultInjectingSurface>(raster_, pendingSurfaceFault_->first,
                                                      pendingSurfaceFault_->second);
    pendingSurfaceFault_.reset();
  }
}

Surface& Form1::activeSurface() {
  return faulty_ ? static_cast<Surface&>(*faulty_) : raster_;
}

void Form1::carryOut(Request request) {
  switch (request) {
    case Request::Sketch:
      startFigure(Sketch());
      return;
    case Request::Radiating:
      startFigure(RadiatingSunlight());
      return;
    case Request::Scanning:
      startFigure(ScanningSunlight());
      return;
    case Request::Clear:
      armSurface();
      if (const Status status = activeSurface().Cls(); status < 0) {
        fail(RuntimeError::fromStatus(status));
        return;
      }
      faulty_.reset();
      showDrawing();
      return;
    case Request::Exit:
    case Request::Close:
      // Ends the program at once; nothing is asked or saved.
      queue_.clear();
      QCoreApplication::exit(0);
      return;
    case Request::None:
      return;
  }
}

void Form1::startFigure(Figure figure) {
  figure_.emplace(std::move(figure));
  if (pendingArithmeticFault_ > 0) {
    figure_->injectFloatFault(pendingArithmeticFault_, FE_DIVBYZERO);
    pendingArithmeticFault_ = 0;
  }
  armSurface();
  pace_.start(PenPace::Clock::now());
  frameTimer_.start();
}

void Form1::advanceFigure() {
  if (!figure_) {
    frameTimer_.stop();
    return;
  }
  const std::int64_t due = pace_.due(PenPace::Clock::now());
  advanceBy(std::max<std::int64_t>(due - figure_->operations(), 0));
}

std::int64_t Form1::advanceBy(std::int64_t operations) {
  if (!figure_) {
    return 0;
  }
  std::int64_t ran = 0;
  try {
    ran = figure_->run(activeSurface(), operations);
  } catch (const RuntimeError& error) {
    fail(error);
    return ran;
  }
  showDrawing();
  if (figure_->finished()) {
    frameTimer_.stop();
    figure_.reset();
    faulty_.reset();
    runNext();
  }
  return ran;
}

void Form1::fail(const RuntimeError& error) {
  // The command ends where it failed; what it drew stays on the screen.
  frameTimer_.stop();
  figure_.reset();
  faulty_.reset();
  queue_.clear();
  showDrawing();
  reporting_ = true;
  reporter_(error);
}

void Form1::reportByMessageBox(const RuntimeError& error) {
  QMessageBox box(QMessageBox::Critical, qstr(ui::kCaption).section(QLatin1Char(' '), 0, 0),
                  QStringLiteral("运行时错误 '%1':\n\n%2")
                      .arg(error.number())
                      .arg(QString::fromStdString(error.text())),
                  QMessageBox::Ok, this);
  box.exec();
  QCoreApplication::exit(1);
}

// ------------------------------------------------------------------ painting

void Form1::showDrawing() {
  const PixelRect dirty = raster_.takeDirty();
  if (!dirty.empty()) {
    update(toQRect(dirty));
  }
}

void Form1::rebuildLayer() {
  layer_ = QImage(reinterpret_cast<const uchar*>(raster_.bits()), raster_.width(), raster_.height(),
                  static_cast<qsizetype>(raster_.width()) * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

void Form1::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.fillRect(area, toQColor(ui::kBackColour));
  // The photograph at its natural size at the origin: clipped, never scaled.
  const QRect photoArea = area & photo_.rect();
  if (!photoArea.isEmpty()) {
    painter.drawImage(photoArea.topLeft(), photo_, photoArea);
  }
  const QRect layerArea = area & layer_.rect();
  if (!layerArea.isEmpty()) {
    painter.drawImage(layerArea.topLeft(), layer_, layerArea);
  }
}

void Form1::resizeEvent(QResizeEvent* event) {
  // The drawing surface is the client area: what falls outside a smaller
  // window is gone for good.
  raster_.resize(width(), height());
  rebuildLayer();
  QWidget::resizeEvent(event);
}

void Form1::showEvent(QShowEvent* event) {
  if (QWindow* window = windowHandle()) {
    window->installEventFilter(this);
  }
  QWidget::showEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
    QT_WARNING_POP
    if (!firstExposeSeen_) {
      firstExposeSeen_ = !exposed.isEmpty();
    } else if (!exposed.isEmpty()) {
      // The window system asks for this region again: drawings are not kept,
      // so it shows the background, photograph and controls only. Marking it
      // dirty here makes the toolkit repaint it before it shows the region.
      for (const QRect& r : exposed) {
        raster_.erase(PixelRect{r.x(), r.y(), r.width(), r.height()});
      }
      raster_.takeDirty();  // repainted right here, whole region
      update(exposed);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
  if (busy()) {
    // Closing waits for the command under way, like any other request.
    event->ignore();
    submit(Request::Close);
    return;
  }
  event->accept();
  QCoreApplication::exit(0);
}

}  // namespace handdraw
