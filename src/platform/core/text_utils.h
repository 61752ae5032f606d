// Comparing Mac Roman texts, and numbers and type codes as text.
#pragma once

#include "platform/core/types.h"

enum class TextMatch {
  kExact,
  kIgnoreCase,
  kIgnoreCaseAndMarks,  // diacritical marks too
};

bool EqualString(std::string_view a, std::string_view b, TextMatch match);

// Dictionary order: negative, 0 or positive. Marks, then case, decide only between texts that are otherwise
// equal.
int CompareString(std::string_view a, std::string_view b);

// Diacritical marks are kept.
std::string UpperString(std::string_view text);
std::string StripDiacritics(std::string_view text);

std::string NumToString(int64_t number);

// An optional sign, then the low four bits of each character as a digit. Nothing is checked, and the sum
// wraps.
int32_t StringToNum(std::string_view text);

std::string OSTypeToString(OSType code);
// The first four bytes, filled up with blanks.
OSType StringToOSType(std::string_view text);
