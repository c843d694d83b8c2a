#pragma once

#include <string>
#include <string_view>

#include "core/words.hpp"

namespace handdraw {

// A key of the extras' table as people read it, in the menus, the key lists
// and --help of both faces: the arrows as arrows, a keypad's key as such,
// every other key by its name ("Ctrl+S", "Esc", "F1").
inline std::string keyLabel(std::string_view key, const Words& words) {
  if (key.starts_with("Num+")) {
    return words("小键盘 %1", {std::string(key.substr(4))});
  }
  std::string label(key);
  for (const auto& [name, arrow] : {std::pair<std::string_view, std::string_view>{"Left", "←"},
                                    std::pair<std::string_view, std::string_view>{"Right", "→"}}) {
    if (label.ends_with(name)) {
      label.replace(label.size() - name.size(), name.size(), arrow);
    }
  }
  return label;
}

// An extra's keys as people read them, one after another ("+, =, Keypad +").
template <typename Keys>
std::string keyLabels(const Keys& keys, const Words& words) {
  std::string labels;
  for (const std::string_view key : keys) {
    if (!key.empty()) {
      labels += labels.empty() ? "" : ", ";
      labels += keyLabel(key, words);
    }
  }
  return labels;
}

}  // namespace handdraw
