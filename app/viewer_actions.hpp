#pragma once

#include <array>
#include <functional>

#include "core/window_description.hpp"
#include "core/words.hpp"

class QAction;
class QWidget;

namespace handdraw {

// The commands beyond the buttons, as the desktop offers them: one action
// each, with its keys, on the window (so the keys work wherever the focus
// is in it) and listed by a right click in the table's groups, each with
// all its keys and a check mark where it is a mode that is on; and the key
// list that F1 shows.
class ViewerActions {
 public:
  using Actions = std::array<QAction*, ui::kExtras.size()>;

  // Adds an action for every extra of the window description to `window`,
  // a separator between groups; triggering one calls `run` with its extra.
  // Returns the actions in the table's order (the window marks the modes).
  static Actions addTo(QWidget& window, const std::function<void(ui::Extra)>& run,
                       const Words& words);
  // The key list: every extra with its keys, in a dialog.
  static void showKeyList(QWidget& window, const Words& words);
};

}  // namespace handdraw
