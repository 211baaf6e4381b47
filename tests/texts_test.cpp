// The text table as the game reads it: a language is a column, a code of no
// language finds no words (so the game leaves its texts alone), and numbers
// go where a text's pattern marks them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "creatures/level_table.h"
#include "platform/ui.h"
#include "state/language.h"
#include "state/texts.h"

namespace {

TEST(TextsTest, EachLanguageReadsItsOwnColumnAndNoLanguageReadsNothing) {
  const Language english = language_of_code("ENGLISH"), russian = language_of_code("RUSSIAN");
  ASSERT_TRUE(english.known());
  ASSERT_TRUE(russian.known());
  EXPECT_STREQ(tr(TextId::new_dog_header, english), "New dog");
  EXPECT_STREQ(tr(TextId::new_dog_header, russian), "Новая собака");
  for (const char* code : {"GERMAN", "", "russian", "RUSSIAN "}) {
    EXPECT_FALSE(language_of_code(code).known()) << code;
    EXPECT_EQ(tr(TextId::new_dog_header, language_of_code(code)), nullptr) << code;
    // A label that shows whatever the code falls back to the built words.
    EXPECT_STREQ(tr_or_built(TextId::field_full, language_of_code(code)), "FULL") << code;
  }
  // The quirks stay exactly as written: a Cyrillic Ka, then a Cyrillic es
  // followed by a Latin c.
  EXPECT_STREQ(tr(TextId::price_500k_cyrillic_ka, english), "500\u041A");
  EXPECT_STREQ(tr(TextId::interval_upgrade_level1, russian), "10\u0441 -> 9c");

  pf::Text text;
  text.text = "as built";
  say(&text, tr(TextId::new_dog_header, kNoLanguage));
  EXPECT_EQ(text.text, "as built");
  say(&text, tr(TextId::collection_opened, russian), {"3", "15"});
  EXPECT_EQ(text.text, "Открыто 3 / 15");
}

TEST(TextsTest, NumbersGoWhereThePatternMarksThem) {
  struct Case {
    const char* pattern;
    std::string expected;
  };
  const Case cases[] = {
      {"Opened {0} / {1}", "Opened 7 / 15"},
      {"{1} of {0}", "15 of 7"},   // a translation may turn them round
      {"x {0}{0}", "x 77"},        // and use one twice
      {"{2} stays", "{2} stays"},  // a mark with no number is kept as written
      {"{a} {0", "{a} {0"},        // so is anything that is no mark
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.pattern, {"7", "15"}), c.expected) << c.pattern;
}

// The closing words count the dogs in words, the one text that spells out
// the number of levels: a level added without mending them fails here.
TEST(TextsTest, TheClosingWordsCountEveryLevel) {
  struct CountInWords {
    int levels;
    std::array<const char*, kLanguageCount> words;  // as the closing words write it, per language
  };
  const CountInWords counts[] = {{15, {"fifteen", "пятнадцать"}}};
  const CountInWords* count = nullptr;
  for (const CountInWords& c : counts)
    if (c.levels == kMaxLevel) count = &c;
  ASSERT_NE(count, nullptr) << "the game has " << kMaxLevel
                            << " levels: write that number into final_closing (state/texts.def) in every "
                               "language, and its words here";
  for (int i = 0; i < kLanguageCount; ++i) {
    const std::string closing = tr(TextId::final_closing, Language{i});
    EXPECT_NE(closing.find(count->words[static_cast<size_t>(i)]), std::string::npos)
        << kLanguages[i].code << ": " << closing;
  }
}

}  // namespace
