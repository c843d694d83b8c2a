#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace handdraw {

// A window's number as X11 tools write it (xwininfo, XSCREENSAVER_WINDOW):
// decimal, or hexadecimal after 0x; nothing for anything else, or 0. Read
// where the command line is, so reading it needs no window system.
inline std::optional<std::uint32_t> windowNumber(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || id == 0) {
    return std::nullopt;
  }
  return id;
}

}  // namespace handdraw
