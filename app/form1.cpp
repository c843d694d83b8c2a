#include "app/form1.hpp"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "app/animation_export.hpp"
#include "app/caption_widgets.hpp"
#include "app/picture_files.hpp"
#include "app/player_controls.hpp"
#include "app/screen_awake.hpp"
#include "app/viewer_actions.hpp"
#include "app/x11_watch.hpp"
#include "core/player_view.hpp"
#include "core/program_name.hpp"
#include "core/window_description.hpp"
#include "qtface/qt_text.hpp"

namespace handdraw {

namespace {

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

// One of the program's own windows with the window manager's frame around
// it, which the toolkit may not have been told of yet when the window goes.
QRect withFrame(const QRect& window) {
  constexpr int kFrame = 40;
  return window.adjusted(-kFrame, -kFrame, kFrame, kFrame);
}

QRect toLogical(const PixelRect& r, double ratio) {
  return outward(r.x, r.y, r.x + r.width, r.y + r.height, [ratio](int v) { return v / ratio; });
}

}  // namespace

Form1::Form1(Session::Options options, QWidget* parent)
    : QWidget(parent), session_(std::move(options)), still_(std::make_unique<StillPicture>(1.0)) {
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

  addControls();
  actions_ = ViewerActions::addTo(
      *this, [this](ui::Extra extra) { run(extra); }, session_.words());
  player_ = new PlayerControls(
      this,
      {.playPause = [this] { run(ui::Extra::Pause); },
       .bar = {.seek = [this](std::int64_t moment) { follow(session_.seek(moment)); },
               .preview = [this](std::int64_t moment) { return previewAt(moment); }}},
      session_.words());
  player_->follow(PlayerView(session_));
  player_->hide();
  awake_ = std::make_unique<ScreenAwake>();
  export_ = std::make_unique<AnimationExport>(*this);
  connect(&stillScaled_, &QFutureWatcher<QImage>::finished, this, [this] {
    static_cast<void>(still());  // takes the scaled photograph
    update();
  });
  pointerMoved_.setSingleShot(true);
  pointerMoved_.setInterval(
      std::chrono::duration_cast<std::chrono::milliseconds>(session_.controlsRest()));
  connect(&pointerMoved_, &QTimer::timeout, this, [this] {
    placePlayer();
    placeCursor();
  });
  qApp->installEventFilter(this);
  sharpen_.setSingleShot(true);
  sharpen_.setInterval(200);
  connect(&sharpen_, &QTimer::timeout, this, [this] { follow(session_.showAgain()); });
  // The server's exposures follow a window's going within a moment.
  ownCoverFades_.setSingleShot(true);
  ownCoverFades_.setInterval(1000);
  connect(&ownCoverFades_, &QTimer::timeout, this, [this] {
    ownCover_ = QRegion();
    for (const QWidget* w : QApplication::topLevelWidgets()) {
      if (w != this && w->isVisible()) {
        ownCover_ += withFrame(w->frameGeometry());
      }
    }
  });
  fitLayer();
  if (X11Watch::applies()) {
    watch_ = std::make_unique<X11Watch>(
        *this,
        X11Watch::Handlers{.pixelsLost = [this](const PixelRect& region) { pixelsLost(region); },
                           // Nothing is left to draw on or to close:
                           // the program ends as a close would.
                           .destroyed = [this] { endProgram(); }});
  }
}

Form1::~Form1() = default;

void Form1::addControls() {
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
    buttonFont_ = captionFont(ui::kButtonFace, button->font());
    button->setFont(buttonFont_);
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
}

// ------------------------------------------------------------------ commands

void Form1::press(Command command) { follow(session_.press(command)); }

void Form1::frame() { follow(session_.frame()); }

void Form1::follow(const Session::Change& change) {
  if (!change.dirty.empty()) {
    update(toLogical(change.dirty, session_.layer().ratio() / scale_).translated(origin_));
  }
  if (ending_) {
    return;
  }
  frames_.follow(change);
  keepAwake();
  markModes();
  if (session_.commandWaits()) {
    playerUsed_ = true;  // what was pressed waits for play: show it
  }
  placePlayer();
  if (change.state || !change.announcement.empty()) {
    tellAssistiveTools(change.announcement);
  }
  if (!change.state) {
    return;
  }
  placeCursor();
  switch (*change.state) {
    case Session::State::Busy:
    case Session::State::Paused:
      break;
    case Session::State::Idle:
      Q_EMIT becameIdle();
      break;
    case Session::State::Ended:
      endProgram();
      break;
    case Session::State::EndedByError:
      // The command ended where it failed; what it drew stays on the screen
      // under the report.
      reportError();
      break;
  }
}

void Form1::reportError() {
  ending_ = true;
  frames_.stop();
  try {
    QMessageBox box(QMessageBox::Critical, qstr(programName()), qstr(session_.errorMessage()),
                    QMessageBox::Ok, this);
    box.exec();
  } catch (const std::bad_alloc&) {
    // No memory left even for the message: one line where it can still go.
    std::fprintf(stderr, "handdraw: %s\n", session_.errorMessage().c_str());
  }
  endProgram();
}

void Form1::endProgram() {
  ending_ = true;
  frames_.stop();
  // An animation being saved is cancelled: the file it would replace stays
  // as it was, and none appears.
  export_->cancel();
  QCoreApplication::exit(session_.state() == Session::State::EndedByError ? 1 : 0);
}

// ------------------------------------------------------------------ extras

void Form1::run(ui::Extra extra) {
  switch (extra) {
    case ui::Extra::Save:
      // The picture as it is now, even while the pen goes on.
      PictureFiles::save(*this, pictureToKeep(), session_.words());
      return;
    case ui::Extra::Copy:
      PictureFiles::copy(pictureToKeep());
      return;
    case ui::Extra::FullScreen:
      isFullScreen() ? showNormal() : showFullScreen();
      return;
    case ui::Extra::Fit:
      fitAsked_ = !fitting();
      layOut();
      return;
    case ui::Extra::Keys:
      ViewerActions::showKeyList(*this, session_.words());
      return;
    case ui::Extra::SaveAnimation:
      export_->start(session_);
      return;
    case ui::Extra::TimelineBar:
      playerKept_ = !playerKept_;
      playerUsed_ = true;
      placePlayer();
      markModes();
      return;
    case ui::Extra::DropWaiting:
      // Esc leaves full screen before it drops anything.
      if (isFullScreen()) {
        showNormal();
        return;
      }
      break;
    case ui::Extra::Faster:
    case ui::Extra::Slower:
    case ui::Extra::DescribedPace:
    case ui::Extra::Finish:
    case ui::Extra::Pause:
    case ui::Extra::Step:
    case ui::Extra::SeekBack:
    case ui::Extra::SeekForward:
    case ui::Extra::PreviousFigure:
    case ui::Extra::NextFigure:
    case ui::Extra::TimelineStart:
    case ui::Extra::Replay:
    case ui::Extra::Loop:
    case ui::Extra::Quit:
      break;  // the session's, the same in both faces
  }
  if (ui::showsPlayer(extra)) {
    // The player's controls show what it did.
    playerUsed_ = true;
    pointerMoved_.start();
  }
  follow(session_.run(extra));
}

QImage Form1::picture() const { return still().with(session_.layer()); }

QImage Form1::pictureToKeep() const {
  if (still().ratio() >= 1.0) {
    return picture();
  }
  const Transport& transport = session_.transport();
  return StillPicture(1.0).with(*transport.pictureAt(transport.shown(), 1.0));
}

void Form1::tellAssistiveTools(std::string_view news) {
  // The toolkit has no announcements: the window's description carries the
  // news and what the picture shows, and its change is signalled.
  const std::string description = describePicture(session_);
  setAccessibleDescription(
      qstr(news.empty() ? description : session_.words()("%1。%2", {news, description})));
  QAccessibleEvent event(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}

// ------------------------------------------------------------------ painting

bool Form1::fitting() const {
  if (fitAsked_) {
    return *fitAsked_;
  }
  const LayerSize described = reachAt(1.0);
  return isFullScreen() ||
         (isMaximized() && (width() < described.width || height() < described.height));
}

void Form1::layOut() {
  const LayerSize described = reachAt(1.0);
  if (fitting()) {
    scale_ = std::min(static_cast<double>(width()) / described.width,
                      static_cast<double>(height()) / described.height);
    origin_ = QPoint(static_cast<int>(std::lround((width() - described.width * scale_) / 2)),
                     static_cast<int>(std::lround((height() - described.height * scale_) / 2)));
  } else {
    scale_ = 1.0;
    origin_ = QPoint();
  }
  // The window description's places, scaled as one.
  for (const ui::Control& c : ui::kControls) {
    auto* widget = findChild<QWidget*>(qstr(c.name), Qt::FindDirectChildrenOnly);
    if (widget == nullptr) {
      continue;
    }
    widget->setGeometry(QRectF(QPointF(origin_) + QPointF(ui::px(c.left), ui::px(c.top)) * scale_,
                               QSizeF(ui::px(c.width), ui::px(c.height)) * scale_)
                            .toRect());
    QFont font = widget->font();
    if (c.kind == ui::ControlKind::Label) {
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(c.fontPixels * scale_))));
    } else {
      font = buttonFont_;
      if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale_))));
      } else {
        font.setPointSizeF(font.pointSizeF() * scale_);
      }
    }
    widget->setFont(font);
  }
  fitLayer();
  placePlayer();
  markModes();
  update();
}

void Form1::fitLayer() {
  const double ratio = devicePixelRatioF() * scale_;
  const bool rescaled = ratio != session_.layer().ratio();
  // Another screen's scale starts the layer afresh, as a window's pixels
  // go with the old scale; fitting anew keeps the drawings, and draws them
  // again, sharp, once resizing settles.
  const bool newScreen = session_.layer().ratio() / layerScale_ != devicePixelRatioF();
  layerScale_ = scale_;
  // Fitted, the layer covers the fitted picture; else the window.
  const LayerSize described = reachAt(1.0);
  const QSizeF area =
      fitting() ? QSizeF(described.width, described.height) * scale_ : QSizeF(size());
  const Session::Change change = session_.fitWindow(
      static_cast<std::int32_t>(std::ceil(area.width() * devicePixelRatioF())),
      static_cast<std::int32_t>(std::ceil(area.height() * devicePixelRatioF())), ratio,
      newScreen ? Session::AtNewRatio::LoseDrawings : Session::AtNewRatio::KeepDrawings);
  if (rescaled) {
    rescaleStill(ratio);
    update();
    if (!newScreen) {
      sharpen_.start();
    }
  }
  follow(change);
}

void Form1::rescaleStill(double ratio) {
  // Up to a few million pixels, scaling takes a few milliseconds: done at
  // once, the window never shows a stretched photograph for nothing.
  constexpr double kScaledAtOnce = 4e6;
  const QSize natural = still_->photo().size() / still_->ratio();
  stillScaled_.cancel();
  stillRatio_ = ratio;
  if (natural.width() * ratio * natural.height() * ratio <= kScaledAtOnce) {
    still_ = std::make_unique<StillPicture>(ratio);
    stillScaled_.setFuture(QFuture<QImage>());
    return;
  }
  stillScaled_.setFuture(QtConcurrent::run([ratio] { return StillPicture::photoAt(ratio); }));
}

const StillPicture& Form1::still() const {
  if (stillRatio_ != still_->ratio()) {
    still_ = std::make_unique<StillPicture>(stillRatio_, stillScaled_.result());
  }
  return *still_;
}

void Form1::placePlayer() {
  const bool moved = pointerMoved_.isActive();
  const bool shown =
      playerKept_ || (playerUsed_ && (moved || session_.paused())) || (isFullScreen() && moved);
  if (shown) {
    // Over the bottom of the photograph, as wide as it is.
    const QSize picture = (QSizeF(still_->photo().size()) * scale_ / still_->ratio())
                              .toSize()
                              .boundedTo(size() - QSize(origin_.x(), origin_.y()));
    player_->setGeometry(origin_.x(),
                         origin_.y() + picture.height() - PlayerControls::kHeightPixels,
                         picture.width(), PlayerControls::kHeightPixels);
    player_->follow(PlayerView(session_));
    player_->raise();
  }
  if (shown != player_->isVisible()) {
    // The controls leave nothing of themselves on the picture.
    player_->setVisible(shown);
  }
}

void Form1::markModes() {
  const auto mark = [this](ui::Extra extra, bool on) {
    actions_.at(static_cast<std::size_t>(extra))->setChecked(on);
  };
  mark(ui::Extra::Pause, session_.paused());
  mark(ui::Extra::TimelineBar, playerKept_);
  mark(ui::Extra::Loop, session_.looping());
  mark(ui::Extra::FullScreen, isFullScreen());
  mark(ui::Extra::Fit, fitting());
}

void Form1::keepAwake() { awake_->setWanted(session_.loopShows() && isFullScreen()); }

void Form1::placeCursor() {
  if (isFullScreen() && !pointerMoved_.isActive()) {
    setCursor(Qt::BlankCursor);
  } else if (session_.state() == Session::State::Busy) {
    // Clicks, and a close request, wait their turn.
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
}

QImage Form1::previewAt(std::int64_t moment) const {
  const StillPicture& still = this->still();
  const QImage picture = still.with(*session_.transport().pictureAt(moment));
  // The photograph's part, 160 pixels wide.
  const QImage photo = picture.copy(QRect(QPoint(0, 0), still.photo().size()));
  QImage small = photo.scaledToWidth(static_cast<int>(std::lround(160 * still.ratio())),
                                     Qt::SmoothTransformation);
  small.setDevicePixelRatio(still.ratio());
  return small;
}

void Form1::startLoop() { follow(session_.setLooping(true)); }

void Form1::noteOwnWindow(const QRect& area) {
  ownCover_ += withFrame(area);
  ownCoverFades_.start();
}

void Form1::pixelsLost(const PixelRect& region) {
  // The window's device pixels, and where the layer's lie among them.
  const double ratio = devicePixelRatioF();
  QRegion lost(region.x, region.y, region.width, region.height);
  for (const QRect& own : ownCover_.translated(-mapToGlobal(QPoint(0, 0)))) {
    lost -= toDevice(own, ratio);
  }
  const QPoint layerAt = toDevice(QRect(origin_, QSize(1, 1)), ratio).topLeft();
  for (const QRect& r : lost.translated(-layerAt)) {
    follow(session_.pixelsLost({r.x(), r.y(), r.width(), r.height()}));
  }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget != nullptr && widget != this && widget->isWindow()) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Resize:
        noteOwnWindow(widget->frameGeometry());
        break;
      case QEvent::Move:
        noteOwnWindow(widget->frameGeometry());
        noteOwnWindow(QRect(static_cast<QMoveEvent*>(event)->oldPos(), widget->frameSize()));
        break;
      default:
        break;
    }
    return false;
  }
  if (widget == nullptr || widget->window() != this) {
    return false;
  }
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // A key meets the shortcuts first: one that ends the loop is taken
      // from them, and its key press too.
      if (session_.viewerActs()) {
        follow(session_.takeChange());
        swallowKey_ = true;
        event->accept();
        return true;
      }
      return false;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
      if (std::exchange(swallowKey_, false) && event->type() == QEvent::KeyPress) {
        return true;
      }
      if (session_.viewerActs()) {
        follow(session_.takeChange());
        return true;  // it ended the loop, and that is all it does
      }
      return false;
    case QEvent::MouseMove:
      if (isFullScreen() || playerUsed_) {
        const bool rested = !pointerMoved_.isActive();
        pointerMoved_.start();
        if (!player_->isVisible()) {
          placePlayer();
        }
        if (rested) {
          placeCursor();
        }
      }
      return false;
    default:
      return false;
  }
}

void Form1::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), toQColor(ui::kBackColour));
  // The photograph and the drawing layer are at the device resolution
  // already: from here on the painter works in device pixels and copies
  // only the part that needs painting, one to one.
  const RasterSurface& layer = session_.layer();
  const double ratio = layer.ratio() / scale_;  // the window's device pixels
  painter.setWorldTransform(
      QTransform::fromTranslate(origin_.x(), origin_.y()).scale(1 / ratio, 1 / ratio), false);
  const QRect area = toDevice(event->rect().translated(-origin_), ratio);
  const auto copy = [&](const QImage& image) {
    const QRect part = area & image.rect();
    if (!part.isEmpty()) {
      painter.drawImage(part.topLeft(), image, part);
    }
  };
  // The photograph at its natural size at the origin: clipped, never
  // stretched (at a device pixel ratio above 1, its pixels are interpolated,
  // not repeated); only while a large one is being scaled, the one there is
  // stands in for it, stretched.
  if (still_->ratio() == layer.ratio()) {
    copy(still_->photo());
  } else {
    const QImage& photo = still_->photo();
    const double stretch = layer.ratio() / still_->ratio();
    painter.drawImage(QRectF(0, 0, photo.width() * stretch, photo.height() * stretch), photo);
  }
  copy(imageOf(layer));
}

void Form1::resizeEvent(QResizeEvent* event) {
  // What falls outside a smaller window is gone for good; what stays
  // visible keeps its drawings. Fitted, all of it scales.
  layOut();
  QWidget::resizeEvent(event);
}

void Form1::showEvent(QShowEvent* event) {
  // Another screen may have another scale. The window exists from the first
  // show on; a connection made again replaces nothing (UniqueConnection).
  if (QWindow* window = windowHandle()) {
    connect(window, &QWindow::screenChanged, this, &Form1::layOut, Qt::UniqueConnection);
  }
  QWidget::showEvent(event);
}

void Form1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    placeCursor();  // full screen hides a resting pointer; a window shows it
    keepAwake();
    // Full screen, and a small maximised window, fit by default, whatever
    // F said in the window; back in the window, what F said there holds
    // again.
    const auto plain = [](Qt::WindowStates states) {
      return (states & (Qt::WindowFullScreen | Qt::WindowMaximized)) == 0;
    };
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (plain(before) && !plain(windowState())) {
      fitInWindow_ = fitAsked_;
      fitAsked_.reset();
    } else if (!plain(before) && plain(windowState())) {
      fitAsked_ = fitInWindow_;
    } else {
      fitAsked_.reset();
    }
    layOut();
  }
  QWidget::changeEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
  // Closing is the Exit command: it waits for the figure under way, and
  // whatever else waits is dropped.
  press(Command::Exit);
  event->setAccepted(session_.state() == Session::State::Ended);
}

}  // namespace handdraw
