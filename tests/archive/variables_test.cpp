/*
 * Checks how %NAME% references are replaced in strings of limited length, in long texts and in the
 * fields of actions, and how actions set and compare the variables behind them. A test loads a
 * variable list, which then stays in force for the process, and compares the replaced text.
 * Strings are changed in place within a limit, while texts come back as new values, so the two can
 * differ once a value is too long or refers to itself.
 */
#include "archive/variables.h"

#include <gtest/gtest.h>

#include "common/results.h"
#include "platform/core/byte_stream.h"
#include "support/loaded_catalog.h"

namespace {

std::string InString(Str255 text, size_t maxLength = 255) {
  ReplaceVarsInStr_ROUTINE(text, maxLength);
  return text.str();
}

TEST(Variables, AreReplacedAlikeInStringsAndTexts) {
  // This has to run before a list is loaded: with one, "%%" turns into "%".
  EXPECT_EQ(ReplaceVarsInText("%% %A%"), "%% %A%") << "there is no list yet";
  LoadVariables({{"A", "%B%"}, {"B", "x"}, {"NONE", ""}});
  // Values are searched again, so A gives "%B%" and then "x". Names are case-sensitive, and an
  // unknown name stays as written without hiding the reference behind it.
  const std::pair<const char*, const char*> cases[] = {
      {"<%A%>", "<x>"},   {"%NOSUCH% and %B%", "%NOSUCH% and x"}, {"%b%", "%b%"}, {"50% off", "50% off"},
      {"a%NONE%b", "ab"}, {"100%% of %B%", "100% of x"},          {"%%%%", "%%"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(InString(text), expected);
    EXPECT_EQ(ReplaceVarsInText(text), expected);
  }
}

TEST(Variables, StayReferencesWhereTheValueDoesNotFit) {
  LoadVariables({{"LONG", std::string(30, 'l')}, {"S", "s"}});
  // With LONG put in, the string would have 34 characters, or 32 once %S% is "s". Both exceed 31,
  // so the reference stays and the scan goes on to S.
  EXPECT_EQ(InString("%LONG% %S%", 31), "%LONG% s");
}

TEST(Variables, EndTheirCyclesAndGoOnBehindThem) {
  LoadVariables(
      {{"A", "%B%"}, {"B", "%A%"}, {"SELF", "a%SELF%b"}, {"C", "%D%%D%"}, {"D", "%C%%C%"}, {"X", "x"}});
  EXPECT_EQ(ReplaceVarsInText("%SELF%"), "%SELF%");
  EXPECT_EQ(ReplaceVarsInText("%A% %X%"), "%A% x");
  // Each D becomes "%C%%C%", and a C met inside the value of C is left alone, which gives four
  // references.
  EXPECT_EQ(ReplaceVarsInText("%C% %X%"), "%C%%C%%C%%C% x");
  // A string has room for a value that refers to itself to grow into, but not for ever.
  EXPECT_EQ(InString("%SELF%", 11), "aa%SELF%bb");
  EXPECT_EQ(InString("%A% %X%"), "%A% x");
  EXPECT_TRUE(InString("%C% %X%").ends_with(" x"));
}

TEST(Variables, AreAllReplacedInALongTextAndInALongValue) {
  std::string references;
  for (int i = 0; i < 2000; ++i) references += "%X%";
  LoadVariables({{"X", "x"}, {"MANY", references}, {"TWICE", "%MANY%%MANY%"}});
  EXPECT_EQ(ReplaceVarsInText(references + references), std::string(4000, 'x'));
  EXPECT_EQ(ReplaceVarsInText("%MANY%"), std::string(2000, 'x'));
  EXPECT_EQ(ReplaceVarsInText("<%TWICE%>"), '<' + std::string(4000, 'x') + '>');
}

TEST(Variables, AreReplacedInTheFieldsThatAnActionHas) {
  LoadVariables({{"TC", "APPL"}, {"T", "AB"}});
  // A four-character code can itself be a reference. "%T%x" becomes "ABx", one short, and the
  // fourth character is the x that stood there before.
  Archive archive = Archive().Delete("F").MatchType("%TC%"_os).MatchCreator("%T%x"_os).Text("%T%?");
  ASSERT_EQ(LoadCatalog(archive.Message("%T%1", "%T%2").SetVariable("T", "%TC%")), noErr);
  for (FileItemRec& action : gfFiles) ReplaceVarsInAction_ROUTINE(action);
  EXPECT_EQ(gfFiles[0].fileType, "APPL"_os);
  EXPECT_EQ(gfFiles[0].fileCreator, "ABxx"_os);
  EXPECT_EQ(gfFiles[0].actionText().text(), "AB?");
  EXPECT_EQ(gfFiles[1].okTitle().text(), "AB2");
  EXPECT_FALSE(gfFiles[1].cancelTitle());
  // The value that an action is to set keeps its reference at this stage.
  EXPECT_EQ(gfFiles[2].displayName, "%TC%");
}

TEST(Variables, AreSetAndTestedByActions) {
  using enum VariableTest;
  // Text comparison ignores case and accents, so "Y\x8Es" equals "yes". As text "10" sorts before
  // "9", as a number after it. Test number 10 fails even on two empty strings.
  const struct {
    const char* value;
    VariableTest test;
    const char* text;
    bool numeric, holds;
  } cases[] = {
      {"Y\x8Es", kEqual, "yes", false, true},   {"yes", kNotEqual, "YES", false, false},
      {"10", kGreater, "9", true, true},        {"10", kGreater, "9", false, false},
      {"-5", kLess, "3", true, true},           {"07", kEqual, "7", true, true},
      {"b", kGreaterOrEqual, "B", false, true}, {"c", kLessOrEqual, "B", false, false},
      {"value", kContains, "LU", false, true},  {"value", kBeginsWith, "lue", false, false},
      {"value", kEndsWith, "lue", false, true}, {"value", kEndsWith, "longer value", false, false},
      {"", VariableTest(10), "", false, false},
  };
  LoadVariables({{"V", "unset"}});
  for (const auto& [value, test, text, numeric, holds] : cases) {
    LoadCatalog(Archive()
                    .SetVariable("V", value)
                    .TestVariable("V", test, text)
                    .Flag(ActionFlag::kCompareNumbers, numeric));
    EXPECT_EQ(HandleSetVarItem(gfFiles[0]), noErr);
    EXPECT_EQ(HandleTestVarItem(gfFiles[1]), holds ? noErr : kSkipped) << value << " and " << text;
    EXPECT_EQ(gfFiles[1].flags.Has(ItemFlag::kSucceeded), holds);
  }
  // Setting does not create a variable: a name that the list lacks is skipped.
  EXPECT_EQ(SetVarValue_ROUTINE("NOSUCH", "x"), kSkipped);
  // The empty name is that of what "%%" stands for; its value is never taken for the start of a reference.
  EXPECT_EQ(SetVarValue_ROUTINE("", "x%"), noErr);
  EXPECT_EQ(ReplaceVarsInText("%%%%"), "x%x%");
  EXPECT_EQ(InString("%%%%"), "x%x%");
}

TEST(Variables, OfAListThatPromisesMoreThanItHoldsAreThoseThatItHoldsWhole) {
  // A record is a name, a 32-bit length and the value. B claims more bytes than follow and is
  // dropped, while the whole A before it stays. A count of 0xFFFF yields no variables, as -1
  // would. "%%" works even with an empty resource.
  const struct {
    Bytes resource;
    std::string replaced;
  } kCases[] = {
      {ByteWriter().U16(2).String("A").U32(1).U8('a').String("B").U32(UINT32_MAX).bytes(), "a %B% %"},
      {ByteWriter().U16(2).String("A").U32(0).bytes(), " %B% %"},
      {ByteWriter().U16(0xFFFF).String("A").U32(1).U8('a').bytes(), "%A% %B% %"},
      {{}, "%A% %B% %"}};
  for (const auto& [resource, replaced] : kCases) {
    EXPECT_EQ(SetupInstallVarList(resource), noErr) << replaced;
    EXPECT_EQ(ReplaceVarsInText("%A% %B% %%"), replaced);
  }
}

}  // namespace
