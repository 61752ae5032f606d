/*
 * Checks length-limited strings, name matching, size texts and the decoding of installer strings.
 * The inputs sit at field limits, rounding steps and bytes that are not valid UTF-8.
 */
#include "common/strings.h"

#include "common/messages.h"
#include "common/number_text.h"
#include "common/unicode_text.h"
#include "support/opened_installer.h"

namespace {

TEST(Strings, NeverOutgrowTheirField) {
  Str31 name = std::string(25, 'a');
  pstrcat(name, "0123456789");
  // Appending keeps the new text and shortens the old: 25 + 10 is 4 over 31, so 21 letters stay.
  // Inserting drops the overflow at the end instead.
  EXPECT_EQ(name, std::string(21, 'a') + "0123456789");
  pstrInsert("xy", 1, name);
  EXPECT_EQ(name, "xy" + std::string(21, 'a') + "01234567");
  // Positions count from 1, and a count past the end is cut to what is there.
  pstrDelete(3, 200, name);
  EXPECT_EQ(name, "xy");
  pstrcat(name, std::string(40, 'z'));
  EXPECT_EQ(name, std::string(31, 'z'));
}

TEST(Strings, MatchTheEndsOfNamesInAnyCaseButNotWithOtherAccents) {
  EXPECT_TRUE(NameEndsWith(".bundle", "Check.BUNDLE"));
  EXPECT_FALSE(NameEndsWith("Check.bundle", ".bundle"));
  // \x8E and \x83 are é and É in Mac Roman. The part sought comes first, the name second.
  EXPECT_TRUE(NameStartsWith("\x8Et\x8E", "\x83T\x83 2004"));
  EXPECT_FALSE(NameStartsWith("ete", "\x8Et\x8E"));
  EXPECT_FALSE(NameStartsWith("longer", "long"));
}

TEST(NumberText, RoundsSizesAndCarriesIntoTheWholeUnit) {
  const OpenedInstaller installer(Bundle().Strings(1000, {"", "", "", "", "", "", "K", "M", "G"}));
  constexpr uint64_t kMB = 1 << 20, kGB = 1 << 30;
  // The unit follows the exact size, before rounding: one byte below 1 MB rounds to 1,024 but
  // stays K. One byte below 2 MB carries into 2M.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0K"},           {1500, "1K"},
      {1000000, "977K"},   {kMB - 1, "1,024K"},
      {kMB, "1M"},         {1101005, "1.04M"},
      {1572864, "1.50M"},  {2 * kMB - 1, "2M"},
      {2 * kGB - 1, "2G"}, {5000 * kGB + kGB / 4, "5000.25G"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ConvertToK_MB_GB(bytes).view(), text);
  EXPECT_EQ(Size2String(1234567890).view(), "1234,567,890");
}

TEST(UnicodeText, TriesUTF8OnlyWhenAskedAndThenTheInstallersEncoding) {
  EXPECT_EQ(MyCFStringCreateWithPascalString("é", TryFirst::kUTF8), u"é");
  EXPECT_EQ(MyCFStringCreateWithPascalString("é", TryFirst::kInstallerEncoding), u"√©");
  // A lone \x8E is not valid UTF-8, so the installer's encoding is used.
  EXPECT_EQ(MyCFStringCreateWithPascalString("\x8E", TryFirst::kUTF8), u"é");
  gEncoding = EncodingOfLanguage(32);
  EXPECT_EQ(MyCFStringCreateWithPascalString("\x84\xE0", TryFirst::kUTF8), u"Да");
}

}  // namespace
