/*
 * Checks the conversions between encoded bytes and UTF-16 text, then the comparison of Mac Roman
 * strings. The strict conversions give no value for input they cannot convert, while ToMacRoman
 * and FromUTF8 put a mark in its place and go on.
 */
#include <gtest/gtest.h>

#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"

TEST(TextEncoding, EachScriptConvertsBothWays) {
  const std::tuple<TextEncoding, std::string_view, CFStringView> cases[] = {
      {kCFStringEncodingMacRoman, "\x8E\xA7\xDB", u"éß€"},
      {kCFStringEncodingMacJapanese, "\x93\xFA\x96\x7B", u"日本"},
      {kCFStringEncodingMacChineseTrad, "\xA4\xA4", u"中"},
      {kCFStringEncodingMacChineseSimp, "\xD6\xD0", u"中"},
      {kCFStringEncodingMacKorean, "\xC7\xD1", u"한"},
      {kCFStringEncodingMacThai, "\xA1", u"ก"},
      {kCFStringEncodingMacGreek, "\xE1", u"α"},
      {kCFStringEncodingMacCyrillic, "\x80", u"А"},
      {kCFStringEncodingMacUkrainian, "\xA2", u"Ґ"},
      {kCFStringEncodingMacCentralEurRoman, "\xFC", u"Ł"},
      {kCFStringEncodingMacTurkish, "\xDA", u"Ğ"},
      {kCFStringEncodingMacCroatian, "\xA9\xE6", u"Šć"},
      {kCFStringEncodingMacRomanian, "\xAE\xDF", u"Ăț"},
      {kCFStringEncodingWindowsLatin1, "\x80", u"€"},
      {kCFStringEncodingUTF8, "é😀", u"é😀"},
  };
  for (const auto& [encoding, bytes, text] : cases) {
    EXPECT_EQ(CFStringCreateWithBytes(bytes, encoding), text) << encoding;
    EXPECT_EQ(CFStringGetBytes(text, encoding), bytes) << encoding;
    // Empty input is a success with an empty result, which differs from the missing value of a
    // refusal.
    EXPECT_EQ(CFStringCreateWithBytes({}, encoding), u"") << encoding;
    EXPECT_EQ(CFStringGetBytes({}, encoding), "") << encoding;
  }
}

// File names rely on it.
TEST(TextEncoding, NoByteOfMacRomanIsLostOnTheWayThroughUTF8) {
  std::string all;
  // The zero byte is among the 256, so a conversion that stopped at a terminator would lose
  // everything.
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(UTF8ToMacRoman(MacRomanToUTF8(all)), all);
}

TEST(TextEncoding, WhatCannotBeConvertedIsRefusedOrMarked) {
  // In turn: a byte that cannot follow "caf" in UTF-8, the first half of a two-byte character, a
  // byte above 0x7F in ASCII, and an encoding that does not exist.
  EXPECT_FALSE(CFStringCreateWithBytes("caf\x8E", kCFStringEncodingUTF8));
  EXPECT_FALSE(CFStringCreateWithBytes("\x93", kCFStringEncodingMacJapanese));
  EXPECT_FALSE(CFStringCreateWithBytes("\x80", kCFStringEncodingASCII));
  EXPECT_FALSE(CFStringCreateWithBytes("a", 999));
  EXPECT_FALSE(CFStringGetBytes(u"日", kCFStringEncodingMacGreek));
  // The emoji is two UTF-16 units but gets one question mark, so a pair has to be taken as one
  // character.
  EXPECT_EQ(ToMacRoman(u"a😀é"), "a?\x8E");
  EXPECT_EQ(FromUTF8("a\xFF"), u"a\uFFFD");
}

TEST(TextUtils, CaseAndMarksCountOnlyWhenAsked) {
  const std::string lower = ToMacRoman(u"été"), upper = ToMacRoman(u"ÉTÉ");
  EXPECT_FALSE(EqualString(lower, upper, TextMatch::kExact));
  EXPECT_TRUE(EqualString(lower, upper, TextMatch::kIgnoreCase));
  EXPECT_FALSE(EqualString(lower, "ete", TextMatch::kIgnoreCase));
  EXPECT_TRUE(EqualString(upper, "ete", TextMatch::kIgnoreCaseAndMarks));

  // Letters decide first, and marks and case only between equal letters: "ete" comes before both
  // accented forms, yet all three come before "Fig". Plain byte order would put "Fig" ahead of
  // "apple".
  const std::string ordered[] = {"apple", "ete", upper, lower, "Fig", "figs"};
  for (size_t i = 1; i < std::size(ordered); ++i)
    EXPECT_LT(CompareString(ordered[i - 1], ordered[i]), 0) << i;
}
