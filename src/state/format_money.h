// Amounts with one decimal and a magnitude suffix: 1500 -> "1.5K".
#pragma once

#include <array>
#include <string>

using MoneySuffixes = std::array<std::string, 5>;

// The suffix table of the balance display and of the buy menu. An inline
// variable is made once however many files include it.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
inline const MoneySuffixes kMoneySuffixes = {"", "K", "M", "B", "T"};

// Divides by 1000 while the value is strictly above 1000 and a larger suffix
// exists, then writes one decimal (always a "." whatever the device locale).
std::string FormatMoney(float value, const MoneySuffixes& names = kMoneySuffixes);

// A whole number as the displays show it: rounded down, no decimals.
std::string format_floor(float value);

// A number without suffix or trailing zeros: 3, 2.5, 1200 (pop-ups, prices).
std::string format_plain(float value);
