#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace handdraw {

// A JSON string: quote and backslash escaped, and every control character
// (JSON allows none inside a string) as \uXXXX. Bytes from 0x80 on are
// UTF-8, which JSON takes as they are.
inline std::string jsonString(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
      out += escaped.data();
    } else {
      out += ch;
    }
  }
  return out + '"';
}

}  // namespace handdraw
