#include "screens/billboards.h"

#include <gmock/gmock.h>

#include "archive/language.h"
#include "install/run_flags.h"
#include "platform/core/clock.h"
#include "screens/bundle_media.h"
#include "support/loaded_catalog.h"
#include "support/test_machine.h"

namespace {

using testing::ElementsAre;

constexpr int16_t kAny = kDefaultBillboardLanguage;
constexpr int16_t kFrench = 1;
constexpr int16_t kItalian = 3;

std::vector<uint32_t> BillboardsIn(int language, const Archive& archive) {
  EXPECT_EQ(LoadCatalog(archive), noErr);
  gLanguageCode = kLanguageIDBase + language;
  GetBillboards();
  return BillboardsOfRun();
}

TEST(Billboards, ASequenceIsAllInOneLanguage) {
  const Archive archive = Archive().Billboards(
      BillboardMode::kSequence, {{.pictureID = 1, .language = kAny},
                                 {.pictureID = 2, .language = kFrench},
                                 {.pictureID = 3, .language = kPortuguese},
                                 {.seconds = 5, .scaleToFit = true, .pictureID = 4, .language = kAny}});
  EXPECT_THAT(BillboardsIn(kFrench, archive), ElementsAre(2));
  EXPECT_THAT(BillboardsIn(kPortugueseOfBrazil, archive), ElementsAre(3));
  EXPECT_THAT(BillboardsIn(kItalian, archive), ElementsAre(1, 4));

  const Ticks before = TickCount();
  EXPECT_EQ(GetSeqPictIdAndTick(1), 4);
  EXPECT_TRUE(gScaleBBPic);
  EXPECT_GE(gSeqTickCount, before + 5 * kTicksPerSecond);
  EXPECT_EQ(GetSeqPictIdAndTick(2), 0);
}

TEST(Billboards, EachDiskFallsBackOnItsOwn) {
  Archive archive = Archive().File("a", "1").NextSegment().File("b", "2").NextSegment().File("c", "3");
  archive.Billboards(BillboardMode::kPerDisk, {{.owner = 3, .pictureID = 30, .language = kAny},
                                               {.owner = 3, .pictureID = 31, .language = kFrench},
                                               {.owner = 2, .pictureID = 20, .language = kAny}});
  EXPECT_THAT(BillboardsIn(kFrench, archive), ElementsAre(20, 31));
}

TEST(Billboards, ACustomInstallShowsThoseOfPackagesThatAreWhollyOn) {
  Archive archive = Archive().Package("Off").Package("Partly").Package("On");
  archive.Billboards(BillboardMode::kPerPackage, {{.owner = 101, .pictureID = 1, .language = kAny},
                                                  {.owner = 102, .pictureID = 2, .language = kAny},
                                                  {.owner = 103, .pictureID = 3, .language = kAny}});
  gEasyInstall = true;
  EXPECT_THAT(BillboardsIn(kFrench, archive), ElementsAre(1, 2, 3));

  gEasyInstall = false;
  gPackages[2].checkState = CheckState::kPartly;
  gPackages[3].checkState = CheckState::kOn;
  EXPECT_THAT(BillboardsOfRun(), ElementsAre(3));
}

TEST(Billboards, AFileIsTheFirstInNameOrderThatBeginsWithTheName) {
  TestMachine machine({{"r/1 old.png", ""},
                       {"r/1.png", ""},
                       {"r/10.png", ""},
                       {"r/2.rsrc", ""},
                       {"r/2.d/inside", ""},
                       {"r/20.png", ""},
                       {"r/splash.MOV", ""}});
  const std::pair<const char*, const char*> cases[] = {
      {"1", "1 old.png"}, {"10", "10.png"}, {"2", "20.png"}, {"Splash", "splash.MOV"}, {"3", ""}};
  for (const auto& [wanted, found] : cases) {
    EXPECT_EQ(FindGenericFile(wanted, machine.Folder("r")).value_or({}).name.str(), found) << wanted;
  }
}

}  // namespace
