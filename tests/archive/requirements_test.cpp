/*
 * Checks how requirement masks are judged against the machine, the region and the language. A test
 * fills the globals that the validators read, then passes a mask whose bits pick records or codes.
 * These globals outlive a test, so each test sets what it depends on first.
 */
#include "archive/requirements.h"

#include <gtest/gtest.h>

#include "archive/language.h"
#include "platform/core/byte_stream.h"
#include "support/archive_writer.h"

namespace {

using enum GestaltTest;
using enum GestaltPolicy;

constexpr OSType kUnknown = "????"_os;

TEST(Requirements, CompareAnswersAsSignedNumbersOrBits) {
  gRegionCode = 6;
  // "InRg" answers with gRegionCode, here 6. 6 > -1 holds because the comparison is signed. 6 & 3
  // is 2, so the bits of 3 are neither all set nor all clear. Test number 3 fails even with an
  // equal operand.
  const std::tuple<GestaltTest, int32_t, bool> cases[] = {
      {kEqual, 6, true},      {kNotEqual, 6, false},      {kLess, 6, false},    {kLess, 7, true},
      {kGreater, -1, true},   {kBitsSet, 2, true},        {kBitsSet, 3, false}, {kBitsClear, 9, true},
      {kBitsClear, 3, false}, {GestaltTest(3), 6, false},
  };
  for (const auto& [test, operand, holds] : cases) {
    gGestaltList = {{"InRg"_os, test, kMustExist, operand}};
    EXPECT_EQ(ValidGestalt(MaskOf<8>({0})), holds) << int(test) << " with " << operand;
  }
}

TEST(Requirements, CombineAsAllOrAny) {
  // The names before kAny are positions in the record list below and must keep its order.
  enum { kHolds, kFails, kSkipped, kAbsent, kPresent, kMissing, kAny = kAnyRequirementBit };
  ByteWriter resource;
  resource.U16(100);  // more than it holds
  for (const GestaltType& record :
       std::initializer_list<GestaltType>{{"sysv"_os, kGreater, kMustExist, 0x1020},
                                          {"sysv"_os, kLess, kSkipIfAbsent, 0x1020},
                                          {kUnknown, kEqual, kSkipIfAbsent},
                                          {kUnknown, kEqual, kMustBeAbsent},
                                          {"QDRW"_os, kEqual, kMustBeAbsent, 1},
                                          {kUnknown, kEqual}}) {
    resource.Write(record);
  }
  // The five spare bytes make no whole record, so six remain in spite of the count of 100.
  gGestaltList = ValidateGestaltHdl(resource.Zeros(5).bytes());
  ASSERT_EQ(gGestaltList.size(), 6U);

  // Under kAny an absent record is no hit: beside kFails it cannot save the mask. Skipped and
  // absent records alone pass, since none failed. Bit 40 has no record and asks for nothing.
  const std::pair<std::vector<int>, bool> cases[] = {
      {{}, true},
      {{kAny}, true},
      {{kHolds, kSkipped, kAbsent}, true},
      {{kHolds, kFails}, false},
      {{kPresent}, false},
      {{kMissing}, false},
      {{kHolds, kFails, kAny}, true},
      {{kSkipped, kAbsent, kAny}, true},
      {{kFails, kAbsent, kAny}, false},
      {{40}, true},
  };
  for (const auto& [bits, passes] : cases) {
    EXPECT_EQ(ValidGestalt(MaskOf<8>(bits)), passes) << testing::PrintToString(bits);
  }
}

TEST(Requirements, FindTheBitsOfLanguagesAndRegions) {
  // Bits are not region codes: 36 has bit 33, and 54 and 55 share bit 51.
  for (const auto& [region, bit] : {std::pair(35, 35), {36, 33}, {54, 51}, {55, 51}, {65, 58}, {70, 63}}) {
    gRegionCode = region;
    EXPECT_TRUE(ValidRegionCode(MaskOf<8>({bit}))) << region;
    EXPECT_FALSE(ValidRegionCode(MaskOf<8>({bit - 1}))) << region;
  }
  gRegionCode = 98;
  gLanguageCode = kLanguageIDBase + 99;
  // An empty mask asks for nothing, so even codes without a bit pass it.
  EXPECT_TRUE(ValidRegionCode({}) && ValidLanguageCode({}));
  EXPECT_FALSE(ValidRegionCode(MaskOf<8>({1, 27})) || ValidLanguageCode(MaskOf<8>({1, 35})));
  gLanguageCode = kLanguageIDBase + kPortugueseOfBrazil;
  EXPECT_TRUE(ValidLanguageCode(MaskOf<8>({kPortuguese})));
}

}  // namespace
