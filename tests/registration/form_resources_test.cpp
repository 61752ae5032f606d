#include "registration/form_resources.h"

#include <gtest/gtest.h>

#include "archive/language.h"
#include "registration/product.h"
#include "registration/registration.h"

namespace {

RegionMask Region(int region) {
  RegionMask mask;
  mask.Set(region);
  return mask;
}

TEST(FormResources, TheLanguageCountsBeforeTheRegion) {
  ResourceMap resources;
  AddFormLayout(resources, 1, {{10}, {11, {}, Region(12)}, {12, 2}, {13, 2, Region(3)}, {14, 1, Region(3)}});
  AddFormLayout(resources, 2, {{10, 5}});
  const Product product(resources);

  const std::tuple<int, int, ResID> cases[] = {{2, 3, 13}, {2, 12, 12}, {0, 12, 11}, {1, 4, 10}};
  for (const auto& [language, region, form] : cases) {
    gLanguageCode = kLanguageIDBase + language;
    gRegionCode = region;
    EXPECT_EQ(GetFormLayout(1).value_or(-1), form);
  }
  EXPECT_EQ(GetFormLayout(2).value_or(-1), 0);
  EXPECT_EQ(GetFormLayout(3).error(), resNotFound);
}

TEST(FormResources, ARegionalDestinationComesBeforeTheDefault) {
  ResourceMap resources;
  AddDestinations(resources, {{"ten", Region(10)}, {"default"}, {"twelve", Region(12)}});
  const Product product(resources);
  gRegionCode = 12;
  EXPECT_EQ(GetRegDestByRegion()->destName, "twelve");
  gRegionCode = 14;
  EXPECT_EQ(GetRegDestByRegion()->destName, "default");
}

TEST(FormResources, CountsAndOffsetsAreNotBelievedBeyondTheData) {
  ResourceMap resources;
  resources.Add({"AFrm"_os, 1, {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0}});
  resources.Add({"RDst"_os, kDestinationsID, {0x7F, 0xFF, 1, 2, 3}});
  resources.Add({"RFrm"_os, 1, {0x7F, 0xFF, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}});
  resources.Add({"RFrm"_os, 2, {0, 1, 0, 3, 0, 0, 0, 0, 0, 0, 200, 'a'}});
  resources.Add(
      {"RFrm"_os, 3, ByteWriter().U16(1).Zeros(8).String(std::string(40, 'a')).String("V").bytes()});
  const Product product(resources);

  EXPECT_EQ(GetFormLayout(1).value_or(-1), 9);
  EXPECT_EQ(GetRegDestByRegion(), nullptr);
  EXPECT_FALSE(ReadItemSpecData(1));
  EXPECT_FALSE(ReadItemSpecData(2));
  const ItemSpecRec longLabel = ReadItemSpecData(3).value().at(0);
  EXPECT_EQ(longLabel.label, std::string(31, 'a'));
  EXPECT_EQ(longLabel.variableName, "V");

  // Three entries, two records that name their fonts, and one name.
  ByteWriter table;
  table.U16(0x8001).U16(12).U16(0x8001).U16(32).U16(0x0004).U16(50);
  table.U16(52).Zeros(18).U16(0xFFF0).Zeros(18).String("Serif");
  EXPECT_EQ(GetDITextData(table.bytes(), 1).value().fontName, "Serif");
  for (const int item : {2, 3, 100}) EXPECT_FALSE(GetDITextData(table.bytes(), item)) << item;
}

}  // namespace
