// The program's words beyond its described window: the reader's language
// from their preferences, the catalogue against the program's own tables,
// and the session speaking English.

#include "core/words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/player_view.hpp"
#include "core/session.hpp"
#include "core/window_description.hpp"

namespace handdraw {
namespace {

// Whether a text has a character of the CJK ideographs or their punctuation.
bool hasChinese(const std::string& text) {
  // Every such character is three bytes in UTF-8, led by 0xE3 to 0xE9.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xE3 && byte <= 0xE9) {
      return true;
    }
  }
  return false;
}

TEST(Words, TheReadersLanguageIsTheFirstOfTheirsTheProgramSpeaks) {
  struct Case {
    std::vector<std::string> preferred;
    Language language;
  };
  const Case cases[] = {
      {{}, Language::Chinese},  // no locale: the program's own
      {{"C"}, Language::Chinese},
      {{"C.UTF-8"}, Language::Chinese},
      {{"zh_CN.UTF-8"}, Language::Chinese},
      {{"en_US.UTF-8"}, Language::English},
      {{"en"}, Language::English},
      {{"en-GB", "zh-Hans"}, Language::English},
      {{"zh-Hans", "en-US"}, Language::Chinese},
      {{"de_DE.UTF-8", "en_GB"}, Language::English},  // German is not offered
      {{"fr"}, Language::Chinese},
      {{"EN_us"}, Language::English},
      {{"zh_TW.UTF-8", "en"}, Language::Chinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preferred.empty() ? "(none)" : c.preferred.front());
    EXPECT_EQ(languageFor(c.preferred), c.language);
  }
}

TEST(Words, EveryExtraHasItsEnglishInTheCatalogue) {
  const Words english(Language::English);
  const Words chinese;
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    SCOPED_TRACE(std::string(extra.name));
    EXPECT_EQ(chinese(extra.text), extra.text);
    const std::string translated = english(extra.text);
    EXPECT_FALSE(translated.empty());
    EXPECT_FALSE(hasChinese(translated)) << translated;
  }
  // Each text stands once, and each has its English.
  for (const Words::Entry& entry : Words::catalogue()) {
    EXPECT_FALSE(entry.english.empty()) << entry.source;
    EXPECT_NE(entry.source, entry.english);
  }
}

TEST(Words, PlaceholdersAreFilledInEitherLanguage) {
  const Words english(Language::English);
  const Words chinese;
  EXPECT_EQ(english("画笔速度：每秒 %1 点", {"300000"}), "Pen pace: 300000 points a second");
  EXPECT_EQ(chinese("画笔速度：每秒 %1 点", {"300000"}), "画笔速度：每秒 300000 点");
  EXPECT_EQ(english("无法写入 %1：%2", {"/x/%2.png", "the disk is full"}),
            "cannot write /x/%2.png: the disk is full");  // an argument is not filled again
  EXPECT_EQ(english("not in the catalogue %1", {"a"}), "not in the catalogue a");
  EXPECT_NE(english.text("usage").find("usage: handdraw"), std::string::npos);
  EXPECT_NE(chinese.text("usage").find("用法：handdraw"), std::string::npos);
}

// Everything the session says in English is English: what the picture
// shows, and what every command and extra announces.
TEST(Words, TheSessionSpeaksTheReadersLanguage) {
  Session session({.opsPerSecond = 0, .language = Language::English});
  session.fitWindow(820, 560, 1.0);
  std::vector<std::string> said{describePicture(session)};
  for (const Command command : {Command::Radiating, Command::Scanning, Command::Sketch}) {
    said.push_back(session.press(command).announcement);
    said.push_back(session.frame().announcement);
  }
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    if (extra.id != ui::Extra::Quit) {  // it ends the program: last, below
      said.push_back(session.run(extra.id).announcement);
    }
  }
  said.push_back(describePicture(session));
  said.push_back(session.run(ui::Extra::Quit).announcement);  // as the Exit button
  for (const std::string& words : said) {
    EXPECT_FALSE(hasChinese(words)) << words;
  }
  EXPECT_EQ(said[1], "Drawing");
  EXPECT_EQ(said[said.size() - 2],
            "A landscape photograph, with the radiating sunlight, the scanning sunlight, "
            "the hand-drawn sketch drawn over it");
  EXPECT_EQ(said.back(), "The program has ended");
}

// A seek says where it landed in the reader's language: whole seconds of
// the described pace, and the figure there. (The radiating sunlight's
// 381 321 points take two seconds and a half.)
TEST(Words, ASeekSaysTimeAndFigureInEitherLanguage) {
  for (const auto& [language, words] :
       {std::pair{Language::English, "0 of 2 seconds, the radiating sunlight"},
        std::pair{Language::Chinese, "第 0 秒，共 2 秒，外射阳光"}}) {
    Session session({.opsPerSecond = 0, .language = language});
    session.fitWindow(820, 560, 1.0);
    session.press(Command::Radiating);
    session.frame();
    EXPECT_EQ(session.run(ui::Extra::TimelineStart).announcement, words);
  }
}

}  // namespace
}  // namespace handdraw
