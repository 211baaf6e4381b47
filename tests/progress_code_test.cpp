// The progress code a player carries between devices: a whole store reads
// back exactly, stays short, and every kind of damage is refused with its
// reason and no values.
#include "platform/progress_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "persistence/stored_game.h"

namespace {

using pf::ProgressProblem;
using pf::StoredGame;

// Every key of a long game, at values as large and as odd as play makes them.
StoredGame late_game() {
  StoredGame g;
  char key[32];
  g["Language"] = std::string("RUSSIAN");
  g["first_start"] = int32_t{1};
  g["game_over"] = int32_t{1};
  g["look_intro"] = int32_t{1};
  g["Era"] = int32_t{3};
  g["opened_cats"] = int32_t{15};
  g["save_money"] = 8.64213e14f;
  g["save_diamond"] = 1234567.875f;
  // Creature counts cycle through 1, 2, 0 as k rises, and only level 2 has an egg. The zeros are
  // stored entries as well, so an encoder that dropped them would fail the whole-store comparison.
  for (int k = 1; k <= 15; ++k) {
    std::snprintf(key, sizeof key, "save_count_cats%02d", k);
    g[key] = int32_t{k % 3};
    std::snprintf(key, sizeof key, "save_count_eggs%02d", k);
    g[key] = int32_t{k == 2 ? 1 : 0};
  }
  for (int k = 1; k <= 5; ++k) {
    g["save_count_buy_cat_" + std::to_string(k)] = int32_t{999999};
    // Dividing by 7, 14, 21, 28 and 35 gives huge prices with no short decimal form, so they only
    // compare equal later if the float bits survive the trip.
    g["price_money_buy_cat_" + std::to_string(k)] = 3.4028e37f / static_cast<float>(k * 7);
  }
  for (const char* up : {"time_spawn_lvl", "upgrade_new_cats_lvl", "upgrade_money_lvl", "upgrade_lucky_lvl"})
    g[up] = 6.0f;
  // The last second of 2026 in UTC: 1798761600 would already be 2027-01-01. The summary test
  // relies on this when it expects 2026-12-31.
  g["save_wall_time"] = std::string("1798761599");
  g["guide_step"] = int32_t{4};
  g["Vibration"] = int32_t{0};
  return g;
}

bool url_safe(const std::string& s) {
  // The cast matters because isalnum is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

TEST(ProgressCode, WholeLateGameReadsBackExactlyAndFitsInAShortCode) {
  const StoredGame game = late_game();
  const std::string code = pf::encode_progress(game);
  EXPECT_LE(code.size(), 2000u) << code;
  EXPECT_TRUE(url_safe(code)) << code;
  // rfind with position 0 can only match at the very start, so this is a prefix test.
  EXPECT_EQ(code.rfind("PF1-", 0), 0u);
  const pf::DecodedProgress d = pf::decode_progress(code);
  ASSERT_TRUE(d.ok()) << d.reason;
  EXPECT_EQ(d.version, 1);
  EXPECT_EQ(d.values, game);
}

TEST(ProgressCode, KeepsEveryTypeAndOddValue) {
  // Keys the game does not know yet, every type, and the floats a tampered
  // store may hold: each comes back bit for bit.
  StoredGame g;
  g["a key of a later version"] = std::string("текст, \"quoted\"\n");
  g["save_count_cats16"] = int32_t{std::numeric_limits<int32_t>::min()};
  g["max"] = int32_t{std::numeric_limits<int32_t>::max()};
  g["neg_zero"] = -0.0f;
  g["tiny"] = std::numeric_limits<float>::denorm_min();
  g["inf"] = std::numeric_limits<float>::infinity();
  // Minus 2 to the power 24: a float with a whole value, which must come back as a float and not
  // as an int32_t.
  g["whole"] = -16777216.0f;
  g["empty"] = std::string();
  const pf::DecodedProgress d = pf::decode_progress(pf::encode_progress(g));
  ASSERT_TRUE(d.ok()) << d.reason;
  EXPECT_EQ(d.values, g);
  // -0.0f equals 0.0f, so the comparison above would pass even if the sign were lost; only the
  // sign bit tells them apart.
  EXPECT_TRUE(std::signbit(std::get<float>(d.values.at("neg_zero"))));
  // NaN compares unequal to itself; its bits travel all the same.
  const pf::DecodedProgress n = pf::decode_progress(pf::encode_progress({{"nan", std::nanf("")}}));
  ASSERT_TRUE(n.ok());
  EXPECT_TRUE(std::isnan(std::get<float>(n.values.at("nan"))));
  // An empty store is a code too.
  EXPECT_TRUE(pf::decode_progress(pf::encode_progress({})).ok());
}

// A code written by the first version of the game. It must read the same in
// every later build: never change this text or what it decodes to.
TEST(ProgressCode, FirstVersionCodeReadsForever) {
  // The code is a literal, not the output of encode_progress: if encoder and decoder changed
  // together, the round-trip tests would still pass, but this one would fail.
  const pf::DecodedProgress d = pf::decode_progress(
      "PF1-PwIEwAdSVVNTSUFONQEDEqsrUppEEAQ_EXNhdmVfY291bnRfY2F0czE2AkcYhsDKqEf0CjE3NjcyMjU2MDBzDGsAyXM");
  ASSERT_TRUE(d.ok()) << d.reason;
  const StoredGame want = {
      {"Language", std::string("RUSSIAN")},
      {"Era", int32_t{2}},
      {"opened_cats", int32_t{9}},
      {"save_money", 86421.5f},
      {"save_diamond", 12.0f},
      {"save_count_cats09", int32_t{2}},
      {"price_money_buy_cat_1", 1234.5678f},
      {"save_wall_time", std::string("1767225600")},
      {"save_count_cats16", int32_t{1}},
      {"guide_step", int32_t{-1}},
      {"upgrade_lucky_lvl", 6.0f},
  };
  EXPECT_EQ(d.values, want);
}

TEST(ProgressCode, ReadsInsideAMessageAndAcrossLines) {
  const std::string code = pf::encode_progress(late_game());
  std::string wrapped = "my game, from my old phone:\n";
  // Each 40-character piece is followed by a line break and two spaces, as a mail program might
  // wrap it, so the decoder has to skip white space inside the code and still leave out the words
  // around it.
  for (size_t i = 0; i < code.size(); i += 40) wrapped += code.substr(i, 40) + "\r\n  ";
  wrapped += "\n(thanks!)";
  const pf::DecodedProgress d = pf::decode_progress(wrapped);
  ASSERT_TRUE(d.ok()) << d.reason;
  EXPECT_EQ(d.values, late_game());
  EXPECT_TRUE(pf::decode_progress("https://example.invalid/#" + code).ok());
}

TEST(ProgressCode, EveryCutIsRefusedAsIncomplete) {
  const std::string code = pf::encode_progress(late_game());
  // Starts at 4 so that the "PF1-" prefix is whole in each cut; n = 4 is the prefix with no
  // payload. The full code is left out, as it would decode.
  for (size_t n = 4; n < code.size(); ++n) {
    const pf::DecodedProgress d = pf::decode_progress(code.substr(0, n));
    EXPECT_EQ(d.problem, ProgressProblem::Truncated) << n << ": " << d.reason;
    EXPECT_FALSE(d.reason.empty());
    EXPECT_TRUE(d.values.empty());
  }
}

TEST(ProgressCode, EveryChangedCharacterIsRefused) {
  const std::string code = pf::encode_progress(late_game());
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (size_t at = 4; at < code.size(); ++at) {
    // Each position is tried with the characters 1 and 33 places further on, wrapping at 64: 'A'
    // becomes 'B' or 'h', '_' becomes 'A' or 'g'. Neither step is a multiple of 64, so the
    // replacement always differs from the original. The prefix is not touched, since changing it
    // gives other problems than these two.
    for (char c :
         {alphabet[(alphabet.find(code[at]) + 1) % 64], alphabet[(alphabet.find(code[at]) + 33) % 64]}) {
      std::string changed = code;
      changed[at] = c;
      const pf::DecodedProgress d = pf::decode_progress(changed);
      EXPECT_FALSE(d.ok()) << "position " << at;
      EXPECT_TRUE(d.problem == ProgressProblem::Damaged || d.problem == ProgressProblem::Truncated)
          << at << ": " << d.reason;
      EXPECT_TRUE(d.values.empty());
    }
  }
}

TEST(ProgressCode, ForeignTextAndNewerVersionsAreRefusedWithTheirReason) {
  // Drops the four characters of "PF1-", so that the cases can put other prefixes before a payload
  // that is itself valid.
  const std::string payload = pf::encode_progress(late_game()).substr(4);
  struct Case {
    std::string text;
    ProgressProblem problem;
  } cases[] = {
      {"", ProgressProblem::NoCode},
      {"   \n", ProgressProblem::NoCode},
      {"hello, here is my game", ProgressProblem::NoCode},
      {"{\"version\": 1, \"values\": {\"Era\": {\"int\": 1}}}", ProgressProblem::NoCode},
      {"PF-" + payload, ProgressProblem::NoCode},
      {"PFX1-" + payload, ProgressProblem::NoCode},
      {"PF01-" + payload, ProgressProblem::NoCode},
      {"PF2-" + payload, ProgressProblem::Newer},
      {"PF17-AAAA", ProgressProblem::Newer},
      {"PF1-" + payload + payload, ProgressProblem::Damaged},
      {"PF1-", ProgressProblem::Truncated},
      {std::string(pf::kMaxProgressCodeChars + 1, 'A'), ProgressProblem::NoCode},
  };
  // The refusals depend on the prefix first: "PF01-" with its leading zero is no code at all,
  // while "PF17-AAAA" is reported as newer although its payload is far too short to be a game. The
  // last case is one character over the length limit.
  for (const Case& c : cases) {
    const pf::DecodedProgress d = pf::decode_progress(c.text);
    EXPECT_EQ(d.problem, c.problem) << c.text.substr(0, 60) << ": " << d.reason;
    EXPECT_FALSE(d.reason.empty()) << c.text.substr(0, 60);
    EXPECT_TRUE(d.values.empty());
  }
  // The version is filled in even though the code is refused.
  EXPECT_EQ(pf::decode_progress("PF2-" + payload).version, 2);
}

TEST(ProgressCode, SummaryAndFileName) {
  const GameSummary s = summarize(late_game());
  EXPECT_EQ(s.levels, 15);
  EXPECT_EQ(s.coins, 8.64213e14f);
  EXPECT_EQ(s.diamonds, 1234567.875f);
  EXPECT_EQ(s.last_date, "2026-12-31");
  // A store without a saved time gives an empty date, not the 1970-01-01 that a time of zero
  // gives.
  EXPECT_EQ(summarize({}).last_date, "");
  EXPECT_EQ(date_of(0), "1970-01-01");
  // 951782400 is day 11016 after the epoch: 10957 days to 2000-01-01, then 31 + 28. It checks that
  // 2000, a century year divisible by 400, has its leap day.
  EXPECT_EQ(date_of(951782400), "2000-02-29");
  EXPECT_EQ(pf::progress_file_name("2027-01-03"), "pawfuse-progress-2027-01-03.pawfuse");
}

}  // namespace
