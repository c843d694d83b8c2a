#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace handdraw {

// The languages the program speaks beyond its described window, whose
// captions are Chinese whatever the reader's language.
enum class Language : std::uint8_t { Chinese, English };

// The reader's language, from their preferences, most wanted first, as the
// desktop (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: "en_GB.UTF-8", "zh_CN") or
// a browser ("en-US", "zh-Hans") writes them: English where an English one
// comes before any Chinese one; else Chinese, the program's own.
Language languageFor(const std::vector<std::string>& preferred);

// The program's own words in one language: the catalogue's (i18n/), where
// each text is known by its Chinese source. Both faces read it, so they say
// the same in the same language.
class Words {
 public:
  struct Entry {
    std::string_view context;  // where the program shows it: "page", "window", ...
    std::string_view id;       // for a long text, known by it; else empty
    std::string_view source;   // Chinese
    std::string_view english;
  };

  explicit Words(Language language = Language::Chinese) : language_(language) {}

  [[nodiscard]] Language language() const { return language_; }

  // `source` in this language, with %1, %2, ... filled in from `args`. A
  // source the catalogue lacks is said as it stands (a test sees to it
  // that none lacks).
  [[nodiscard]] std::string operator()(std::string_view source,
                                       std::initializer_list<std::string_view> args = {}) const;

  // The long text the catalogue knows by `id` (the usage, say), likewise.
  [[nodiscard]] std::string text(std::string_view id,
                                 std::initializer_list<std::string_view> args = {}) const;

  // Every entry of the catalogue, in its order.
  static std::span<const Entry> catalogue();

 private:
  static std::string filled(std::string_view text, std::initializer_list<std::string_view> args);

  Language language_;
};

}  // namespace handdraw
