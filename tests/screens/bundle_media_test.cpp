
#include <gmock/gmock.h>

#include "screens/sequence.h"
#include "screens/splash_screen.h"
#include "shell/event_suite.h"
#include "support/bundle_writer.h"
#include "support/folders.h"
#include "support/pixels.h"
#include "support/user_driver.h"

namespace {

using namespace std::string_literals;

constexpr Point kMiddle = {221, 405};  // of the splash, and within the billboard
constexpr Point kCorner = {60, 176};

const std::filesystem::path kMovie = SourceFolder() / "tests/screens/fixtures/red_then_blue.mov";

constexpr std::string_view kRedPicture = "P3 1 1 255 255 0 0\n";
constexpr std::string_view kBluePicture = "P3 1 1 255 0 0 255\n";

bool IsRed(uint32_t pixel) { return (pixel & 0xC0C0C0) == 0xC00000; }
bool IsBlue(uint32_t pixel) { return (pixel & 0xC0C0C0) == 0x0000C0; }

void WaitForColor(UserDriver& user, Point where, bool (*is)(uint32_t)) {
  user.WaitUntil([&] { return is(PixelAt(CaptureWindow(GetCurrentScreen()), where)); });
}

// Installs as far as the message "Halfway", checks that `picture` is in the billboard cache by then, and
// gives the corner of the progress screen at that moment. The run then ends.
uint32_t CornerHalfwayWith(TestMachine& machine, UserDriver& user, const std::string& picture) {
  user.Click("Install");
  user.WaitFor("Halfway");
  EXPECT_THAT(machine.List(), testing::Contains(testing::ContainsRegex("Billboards [0-9]+/" + picture)));
  const uint32_t corner = PixelAt(CaptureWindow(GetCurrentScreen()), kCorner);
  user.Click("Go On");
  user.Click("Quit");
  user.Finish();
  return corner;
}

TEST(SplashScreen, PlaysAMovieOverAndOverAtItsOwnSize) {
  TestMachine machine;
  machine.Write(Bundle().Wizard().Copy("Resources/Splash.mov", kMovie));
  UserDriver user(machine);
  for (const auto color : {IsRed, IsBlue, IsRed, IsBlue}) WaitForColor(user, kMiddle, color);
  const uint32_t corner = PixelAt(user.Capture(), kCorner);
  EXPECT_FALSE(IsRed(corner) || IsBlue(corner));
  user.Press(kReturnCharCode);
  user.WaitFor("Choose What to Install");
}

// Only someone who opened the installer sees it; the picture is centred at its own size unless it is to fill
// the area.
TEST(SplashScreen, ShowsItsPictureToWhoeverOpenedTheInstaller) {
  std::string square = "P3 40 40 255\n";
  for (int pixel = 0; pixel < 40 * 40; ++pixel) square += "255 0 0\n";
  const struct {
    bool byTheUser;
    bool stretched;
  } kCases[] = {{true, false}, {true, true}, {false, false}};
  for (const auto& [byTheUser, stretched] : kCases) {
    TestMachine machine;
    Bundle bundle = Bundle().Wizard().File("Resources/Splash.ppm", square);
    bundle.Resource("lffo"_os, 5000, std::string(1, byTheUser ? '\1' : '\0'));
    if (stretched) bundle.Set(PrivilegeFlag::kStretchSplash);
    machine.Write(bundle);
    UserDriver user(machine);
    user.Settle();
    ASSERT_EQ(user.Front() == gSplashDialog && gSplashDialog, byTheUser) << stretched;
    if (!byTheUser) continue;
    EXPECT_TRUE(IsRed(PixelAt(user.Capture(), kMiddle))) << stretched;
    EXPECT_EQ(IsRed(PixelAt(user.Capture(), kCorner)), stretched);
  }
}

// The area is 470 by 334 with its frame. A picture one pixel wider and taller than what lies within the frame
// starts at the inside's corner, and loses its last row and column.
TEST(SplashScreen, CentresAPictureWithinTheFrame) {
  constexpr int kWidth = 469;
  constexpr int kHeight = 333;
  std::string picture = "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n";
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) picture += x == 0 || y == 0 ? "\0\0\xFF"s : "\xFF\0\0"s;
  }
  TestMachine machine;
  machine.Write(Bundle().Wizard().File("Resources/Splash.ppm", picture));
  UserDriver user(machine);
  user.Settle();
  ASSERT_EQ(user.Front(), gSplashDialog);
  const Image window = user.Capture();
  EXPECT_TRUE(IsBlue(PixelAt(window, {55, 171})));
  EXPECT_TRUE(IsRed(PixelAt(window, {56, 172})));
  EXPECT_TRUE(IsRed(PixelAt(window, {386, 638})));
}

TEST(SplashScreen, ADamagedMovieDoesNotHoldTheWizardUp) {
  TestMachine machine;
  machine.Write(Bundle().Wizard().File("Resources/Splash.mov", AsText(ReadHostFile(kMovie)).substr(0, 900)));
  UserDriver user(machine);
  EXPECT_EQ(user.Front(), gSplashDialog);
  user.Click("Continue");
  user.WaitFor("Choose What to Install");
}

TEST(SplashScreen, IsNeverReachedWhenTheInstallationToUpdateIsMissing) {
  InstallLocHeader wanted = {.name = "Marker",
                             .nameTypeModes = uint32_t(NameMode::kIs) << 16,
                             .targetKind = int16_t(TargetKind::kFile),
                             .searchLocation = uint8_t(SearchLocation::kAllVolumes)};
  wanted.criteria.Set(Criterion::kName);
  wanted.searchFlags.Set(DefaultSearchFlag::kReportFailure);
  TestMachine machine;
  machine.Write(Bundle(Archive().DefaultLocation(wanted)).Wizard().File("Resources/Splash.ppm", kRedPicture));
  UserDriver user(machine);
  user.WaitFor("could not be found");
  user.Click("OK");
  user.Finish();
}

TEST(Billboards, FollowThePackagesAsTheBarMoves) {
  Archive archive = Archive().Package("First").Package("Second").Message("Beginning", "Go On");
  archive.File("App/Tool", "tool").Message("End", "Finish Up");
  const int16_t any = kDefaultBillboardLanguage;
  archive.Billboards(BillboardMode::kPerPackage,
                     {{.owner = 101, .scaleToFit = true, .pictureID = 1, .language = any},
                      {.owner = 102, .scaleToFit = true, .pictureID = 10, .language = any}});
  TestMachine machine;
  machine.Write(
      Bundle(archive).Wizard().File("Resources/1.ppm", kRedPicture).File("Resources/10.ppm", kBluePicture));
  UserDriver user(machine);
  user.Click("Install");
  WaitForColor(user, kCorner, IsRed);
  user.Click("Go On");
  WaitForColor(user, kCorner, IsBlue);
  user.Click("Finish Up");
}

TEST(Billboards, AMovieFromALockedDiskPlaysOutOfTheCache) {
  const std::string bundle = "Volumes/CD/Setup.app";
  Archive archive = Archive().File("App/Tool", "tool").Message("Halfway", "Go On");
  archive.Billboards(
      BillboardMode::kSequence,
      {{.scaleToFit = true, .pictureID = 7, .language = kDefaultBillboardLanguage, .subFolder = "Boards"}},
      /*waitForMovie=*/true, /*useCache=*/true);
  TestMachine machine;
  machine.AddVolume("CD");
  Bundle(archive).Wizard().Copy("Resources/Boards/7.mov", kMovie).WriteTo(machine.Path(bundle));
  machine.LockVolume("CD");
  const auto cached = testing::Contains(testing::ContainsRegex("Billboards [0-9]+/7.mov"));

  UserDriver user(machine, bundle);
  user.Click("Install");
  WaitForColor(user, kCorner, IsBlue);
  EXPECT_THAT(machine.List(), cached);
  user.Click("Go On");
  user.Click("Quit");
  user.Finish();
  EXPECT_EQ(machine.Read("App/Tool"), "tool");
  EXPECT_THAT(machine.List(), testing::Not(cached));
}

// Copying them asks nothing that changes how the first one is shown.
TEST(Billboards, TheFirstOfSeveralInTheCacheKeepsItsOwnScaling) {
  const std::string bundle = "Volumes/CD/Setup.app";
  Archive archive = Archive().File("App/Tool", "tool").Message("Halfway", "Go On");
  const int16_t any = kDefaultBillboardLanguage;
  archive.Billboards(BillboardMode::kSequence,
                     {{.seconds = 3000, .scaleToFit = true, .pictureID = 1, .language = any},
                      {.seconds = 3000, .pictureID = 2, .language = any}},
                     /*waitForMovie=*/false, /*useCache=*/true);
  TestMachine machine;
  machine.AddVolume("CD");
  Bundle(archive)
      .Wizard()
      .File("Resources/1.ppm", kRedPicture)
      .File("Resources/2.ppm", kBluePicture)
      .WriteTo(machine.Path(bundle));
  machine.LockVolume("CD");

  UserDriver user(machine, bundle);
  EXPECT_TRUE(IsRed(CornerHalfwayWith(machine, user, "2.ppm")));
}

// A parent installer may want no billboard shown. Those of the disks are copied all the same.
TEST(Billboards, ThoseOfTheDisksAreCachedEvenWhenNoneIsShown) {
  const std::string bundle = "Volumes/CD/Setup.app";
  Archive archive = Archive().Disk("CD").File("App/Tool", "tool").Message("Halfway", "Go On");
  archive.Billboards(
      BillboardMode::kPerDisk,
      {{.owner = 1, .scaleToFit = true, .pictureID = 7, .language = kDefaultBillboardLanguage}},
      /*waitForMovie=*/false, /*useCache=*/true);
  TestMachine machine;
  machine.AddVolume("CD");
  Bundle(archive).Wizard().File("Resources/7.ppm", kBluePicture).WriteTo(machine.Path(bundle));
  machine.LockVolume("CD");

  UserDriver user(machine, bundle);
  // As a parent's launch options would have it; start-up takes them afresh, so they are set once it is done.
  user.Do([] { gSublaunchExtra.screenFlags.Clear(LaunchScreen::kBillboards); });
  EXPECT_FALSE(IsBlue(CornerHalfwayWith(machine, user, "7.ppm")));
  EXPECT_EQ(machine.Read("App/Tool"), "tool");
}

}  // namespace
