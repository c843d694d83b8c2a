#pragma once

#include <functional>

#include "core/window_description.hpp"
#include "core/words.hpp"

class QWidget;

namespace handdraw {

// The commands beyond the buttons, as the desktop offers them: one action
// each, with its keys, on the window (so the keys work wherever the focus
// is in it) and listed by a right click; and the key list that F1 shows.
class ViewerActions {
 public:
  // Adds an action for every extra of the window description to `window`;
  // triggering one calls `run` with its extra.
  static void addTo(QWidget& window, const std::function<void(ui::Extra)>& run, const Words& words);
  // The key list: every action of `window` with its keys, in a dialog.
  static void showKeyList(QWidget& window, const Words& words);
};

}  // namespace handdraw
