/*
 * Works out the reader's language from their preference tags and turns the program's Chinese
 * source texts into that language, filling in numbered placeholders. languageFor walks the
 * preferences in order and stops at the first Chinese or English one. Both lookups go through the
 * same catalogue: operator() finds an entry by its Chinese source text, text() by its id, and each
 * hands the result to filled.
 */
#include "core/words.hpp"

#include <algorithm>
#include <cctype>

namespace handdraw {

namespace {

// The language part of a preference: "en" of "en_GB.UTF-8" or "en-US".
std::string languagePart(std::string_view tag) {
  // With no separator, find_first_of gives npos and the whole tag is kept; "zh-Hans" gives "zh",
  // and "EN_us" gives "en" once lowered.
  std::string part(tag.substr(0, tag.find_first_of("_-.@")));
  std::transform(part.begin(), part.end(), part.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return part;
}

}  // namespace

Language languageFor(const std::vector<std::string>& preferred) {
  for (const std::string& tag : preferred) {
    const std::string part = languagePart(tag);
    if (part == "zh") {
      return Language::Chinese;
    }
    if (part == "en") {
      return Language::English;
    }
  }
  // An empty list, or one naming only other languages, falls back to Chinese.
  return Language::Chinese;
}

std::string Words::operator()(std::string_view source,
                              std::initializer_list<std::string_view> args) const {
  std::string_view text = source;
  if (language_ == Language::English) {
    // Searched only for English, since Chinese text is already the source; the first entry with a
    // matching source wins.
    const auto entries = catalogue();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [source](const Entry& e) { return e.source == source; });
    if (found != entries.end()) {
      text = found->english;
    }
  }
  return filled(text, args);
}

std::string Words::text(std::string_view id, std::initializer_list<std::string_view> args) const {
  const auto entries = catalogue();
  const auto found =
      std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
  // An unknown id comes back as the id itself, with no placeholders filled.
  if (found == entries.end()) {
    return std::string(id);
  }
  return filled(language_ == Language::English ? found->english : found->source, args);
}

std::string Words::filled(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A digit after '%' gives a zero-based index: "%2 of %1" with {"a","b"} gives "b of a". A
    // character below '1' wraps to a huge index, and a trailing '%' gets 99, so both are copied
    // literally.
    const std::size_t n = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : 99;
    if (text[i] == '%' && n < args.size()) {
      out += *(args.begin() + n);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace handdraw
