/*
 * Builds the save-animation dialog from a starting set of choices and reads the user's picks back
 * out of its widgets. Each radio button's group id is its AnimationPart as an int, and each scale
 * and pace item carries its value as item data. choices() decodes those same ids and data, so it
 * must change in step with the constructor. tell() rewrites the description label for the checked
 * part, once at construction and again on every click.
 */
#include "app/animation_dialog.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "core/player_view.hpp"
#include "figures/figures.hpp"
#include "qtface/qt_text.hpp"
#include "recorder/animation_recorder.hpp"

namespace handdraw {

AnimationDialog::AnimationDialog(QWidget& parent, const Session& session, const Choices& start)
    : QDialog(&parent),
      session_(session),
      parts_(new QButtonGroup(this)),
      says_(new QLabel(this)),
      scale_(new QComboBox(this)),
      pace_(new QComboBox(this)),
      hold_(new QDoubleSpinBox(this)),
      once_(new QCheckBox(this)) {
  const Words& words = session.words();
  setObjectName(QStringLiteral("animationDialog"));
  setWindowTitle(qstr(words("保存动画")));

  auto* partBox = new QGroupBox(qstr(words("保存哪一段")), this);
  auto* partLayout = new QVBoxLayout(partBox);
  for (const AnimationPart part :
       {AnimationPart::Timeline, AnimationPart::FigureShown, AnimationPart::FromMomentShown}) {
    auto* button = new QRadioButton(qstr(words(animationPartName(part))), partBox);
    parts_->addButton(button, static_cast<int>(part));
    partLayout->addWidget(button);
  }
  // start.part must be one of the three parts added above, because its button is looked up by that
  // id.
  parts_->button(static_cast<int>(start.part))->setChecked(true);
  says_->setObjectName(QStringLiteral("says"));
  partLayout->addWidget(says_);

  // Each item's data is the scale itself, shown with the layer size reachAt gives for it;
  // choices() reads the data, not the row.
  for (int scale = 1; scale <= AnimationRecorder::kMaxScale; ++scale) {
    const LayerSize size = reachAt(scale);
    scale_->addItem(
        qstr(words("%1 倍（%2 x %3）", {std::to_string(scale), std::to_string(size.width),
                                        std::to_string(size.height)})),
        scale);
  }
  // Rows start at scale 1, so the row is scale minus one: a start.scale of 2 selects the second
  // row.
  scale_->setCurrentIndex(start.scale - 1);

  pace_->addItem(qstr(words("原速")), false);
  const PlayerView view(session);
  // Without a reported speed the combo keeps only the false item, so choices().penPace comes back
  // false whatever start.penPace was.
  if (!view.speed.empty()) {
    pace_->addItem(qstr(words("现在的速度（%1）", {view.speed})), true);
    pace_->setCurrentIndex(start.penPace ? 1 : 0);
  }

  // The box works in seconds with one decimal: a limit of 60000 ms gives a top of 60.0.
  hold_->setRange(0.0, static_cast<double>(AnimationRecorder::kMaxHoldMs) / 1000.0);
  hold_->setSingleStep(0.5);
  hold_->setDecimals(1);
  hold_->setValue(start.holdSeconds);
  once_->setText(qstr(words("只播放一次")));
  once_->setChecked(start.once);

  auto* form = new QFormLayout;
  form->addRow(qstr(words("大小")), scale_);
  form->addRow(qstr(words("速度")), pace_);
  form->addRow(qstr(words("画完后停留（秒）")), hold_);
  form->addRow(QString(), once_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Save)->setText(qstr(words("保存")));
  buttons->button(QDialogButtonBox::Cancel)->setText(qstr(words("取消")));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(partBox);
  layout->addLayout(form);
  layout->addWidget(buttons);

  // idClicked fires only on user clicks, so the call below fills the label for the starting part.
  connect(parts_, &QButtonGroup::idClicked, this, [this] { tell(); });
  tell();
}

void AnimationDialog::tell() {
  says_->setText(
      qstr(describeAnimationPart(session_, static_cast<AnimationPart>(parts_->checkedId()))));
}

AnimationDialog::Choices AnimationDialog::choices() const {
  return {.part = static_cast<AnimationPart>(parts_->checkedId()),
          .scale = scale_->currentData().toInt(),
          .penPace = pace_->currentData().toBool(),
          .holdSeconds = hold_->value(),
          .once = once_->isChecked()};
}

}  // namespace handdraw
