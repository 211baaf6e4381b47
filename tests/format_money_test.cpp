// Every number the player reads: the balance with its K/M/B/T suffix, whole
// counts rounded down, and the plain amounts of pop-ups and prices.
#include "state/format_money.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "main_screen/game.h"

namespace {

struct NumberCase {
  float value;
  const char* text;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value << " -> \"" << c.text << '"'; }

class FormatMoneyTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatMoneyTest, WritesOneDecimalAndTheSuffix) {
  EXPECT_EQ(FormatMoney(GetParam().value), GetParam().text);
  EXPECT_EQ(Game::FormatMoney(GetParam().value), GetParam().text) << "the bar and the buy menu agree";
}

INSTANTIATE_TEST_SUITE_P(Balance, FormatMoneyTest,
                         ::testing::Values(
                             // The suffix changes only strictly above 1000.
                             NumberCase{0, "0.0"}, NumberCase{999, "999.0"}, NumberCase{1000, "1000.0"},
                             NumberCase{1000.5f, "1.0K"}, NumberCase{1500, "1.5K"},
                             NumberCase{2.5e6f, "2.5M"}, NumberCase{3.75e9f, "3.8B"},
                             NumberCase{4.2e12f, "4.2T"},
                             // T is the last suffix: beyond it the number grows.
                             NumberCase{1e15f, "1000.0T"}, NumberCase{1e16f, "10000.0T"},
                             // Just under a step rounds up to 1000 of the smaller suffix.
                             NumberCase{999999, "1000.0K"}, NumberCase{1e6f, "1000.0K"},
                             NumberCase{1e9f, "1000.0M"}, NumberCase{999.95f, "1000.0"},
                             // Halves round away from zero, judged on the decimal the float
                             // reads as: 1.65f is a little under 1.65 inside.
                             NumberCase{0.25f, "0.3"}, NumberCase{0.05f, "0.1"}, NumberCase{1.45f, "1.5"},
                             NumberCase{1250, "1.3K"}, NumberCase{12.34f, "12.3"}, NumberCase{1650, "1.7K"},
                             NumberCase{1050, "1.1K"}, NumberCase{4450, "4.5K"}, NumberCase{1.649f, "1.6"},
                             NumberCase{2345.6f, "2.3K"},
                             // Never a negative zero.
                             NumberCase{-0.0f, "0.0"}, NumberCase{-0.04f, "0.0"},
                             // A debt is never divided.
                             NumberCase{-1500, "-1500.0"}, NumberCase{-2.25f, "-2.3"}));

class FormatFloorTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatFloorTest, RoundsDownWithoutDecimals) {
  EXPECT_EQ(format_floor(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Counts, FormatFloorTest,
                         ::testing::Values(NumberCase{0, "0"}, NumberCase{7, "7"}, NumberCase{2.99f, "2"},
                                           NumberCase{999.9f, "999"}, NumberCase{1e6f, "1000000"},
                                           NumberCase{-0.5f, "-1"}, NumberCase{123456.7f, "123456"},
                                           NumberCase{-0.0f, "0"}));

class FormatPlainTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatPlainTest, ShortestTextThatReadsBackAsTheSameFloat) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(format_plain(c.value), c.text);
  EXPECT_EQ(std::stof(format_plain(c.value)), c.value);
}

INSTANTIATE_TEST_SUITE_P(Amounts, FormatPlainTest,
                         ::testing::Values(NumberCase{3, "3"}, NumberCase{2.5f, "2.5"},
                                           NumberCase{1200, "1200"}, NumberCase{0, "0"},
                                           NumberCase{0.1f, "0.1"}, NumberCase{864.00006f, "864.00006"},
                                           NumberCase{-7.25f, "-7.25"}, NumberCase{1.5e7f, "15000000"},
                                           NumberCase{1e10f, "10000000000"}, NumberCase{-0.0f, "0"}));

}  // namespace
