#pragma once

#include <QDialog>
#include <cstdint>

#include "core/animation_part.hpp"
#include "core/session.hpp"
#include "recorder/animation_recorder.hpp"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace handdraw {

// "Save animation"'s choices, the page's dialog's: what to save (the whole
// timeline, the figure shown, or from the moment shown to the end), how
// large, at which pace (the described one, or the pen's now where it is
// another), how long the finished picture holds, and whether it plays
// once. It says what the part chosen records. The format is the file's
// ending, chosen in the file dialog after it.
class AnimationDialog final : public QDialog {
  Q_OBJECT

 public:
  struct Choices {
    AnimationPart part = AnimationPart::Timeline;
    int scale = 1;
    bool penPace = false;  // the pen's pace now, not the described one
    double holdSeconds = static_cast<double>(AnimationRecorder::kDefaultHoldMs) / 1000.0;
    bool once = false;
  };

  AnimationDialog(QWidget& parent, const Session& session, const Choices& start);

  [[nodiscard]] Choices choices() const;

 private:
  void tell();

  const Session& session_;
  QButtonGroup* parts_;
  QLabel* says_;
  QComboBox* scale_;
  QComboBox* pace_;
  QDoubleSpinBox* hold_;
  QCheckBox* once_;
};

}  // namespace handdraw
