/*
 * Plays a user at an installer's destination screen and checks where the files end up. A test sets
 * up a TestMachine, writes a bundle to it and then starts a UserDriver on it; clicks and keys go
 * through the driver, and the result is read back from the machine's files. The program's globals
 * outlive a test, so those that would disturb the next one are reset by a ScopeExit. The last test
 * calls the system volume chooser directly instead of writing a bundle.
 */
#include "screens/destination.h"

#include <gmock/gmock.h>

#include "common/dialog_utils.h"
#include "common/results.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "screens/candidate_volumes.h"
#include "screens/destination_screen.h"
#include "screens/easy_screen.h"
#include "screens/system_volume_chooser.h"
#include "support/pixels.h"
#include "support/user_driver.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

Bundle Installer(DestinationMode mode) { return Bundle(Archive().File("App/tool", "new")).Wizard(mode); }

// Compares half-open ranges, so the right and bottom edges are left out and an empty area counts
// as the same. Both pictures must cover the area.
bool LooksTheSame(const Image& one, const Image& other, const Rect& area) {
  for (int v = area.top; v < area.bottom; ++v) {
    for (int h = area.left; h < area.right; ++h) {
      if (PixelAt(one, {v, h}) != PixelAt(other, {v, h})) return false;
    }
  }
  return true;
}

// Needs the destination screen in front with Continue enabled. Waiting for Quit means that the run
// is over, so callers can read the installed file at once.
void InstallFromHere(UserDriver& user) {
  user.Click("Continue");
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("Quit");
}

TEST(Destination, ALockedVolumeCanBeSelectedButNotUsed) {
  TestMachine machine;
  machine.AddVolume("Archive");
  machine.LockVolume("Archive");
  machine.AddVolume("Work");
  machine.Write(Installer(DestinationMode::kVolumes));
  UserDriver user(machine);
  EXPECT_FALSE(user.Sees("Select Folder"));
  user.Screenshot("destination");

  user.Press(kLeftArrowCharCode);
  user.Press(kRightArrowCharCode);
  EXPECT_THAT(user.Text(), HasSubstr("“Archive” is locked"));
  user.Screenshot("destination-locked");
  // Return must not get past the disabled button: the next check still looks for Continue on this
  // screen.
  user.Press(kReturnCharCode);
  EXPECT_FALSE(user.IsEnabled("Continue"));

  user.Click("Work");
  // Work has to stay selected after this key, as the file is read from there below.
  user.Press(kRightArrowCharCode);
  InstallFromHere(user);
  EXPECT_EQ(machine.Read("Volumes/Work/App/tool"), "new");
}

TEST(Destination, ThePicturesThatThereAreShowWhenTheRingIsMissing) {
  constexpr ResID kRingPictureID = 1000;
  TestMachine machine;
  machine.AddVolume("Archive");
  machine.LockVolume("Archive");
  machine.Write(Installer(DestinationMode::kVolumes).WithoutResource("TIFF"_os, kRingPictureID));
  UserDriver user(machine);
  user.Click("Archive");
  user.WaitFor("“Archive” is locked");
  // A refused destination's large picture is the stop picture alone.
  const Image screen = user.Capture();
  const Rect picture = GetDIRect(gDestinationDialog, kDestinationPictureItem);
  // The corner pixel stands for the background, so the picture must leave that corner bare.
  const uint32_t background = PixelAt(screen, {picture.top, picture.left});
  int drawn = 0;
  for (int v = picture.top; v < picture.bottom; ++v) {
    for (int h = picture.left; h < picture.right; ++h) drawn += PixelAt(screen, {v, h}) != background;
  }
  EXPECT_GT(drawn, picture.width() * picture.height() / 4);
  OSErr err = noErr;
  // Confirms that the ring really could not be loaded, without which the count above would prove
  // nothing about a missing picture.
  user.Do([&err] { err = InitDiskGraphics(); });
  EXPECT_EQ(err, resNotFound);
}

TEST(Destination, AChosenFolderStaysOnOfferUntilARootIsChosen) {
  TestMachine machine;
  machine.AddVolume("Work");
  const std::string name = "Programme für später – ein sehr langer Name";
  machine.PutFolder(name);
  machine.Write(Installer(DestinationMode::kVolumesAndFolder));
  UserDriver user(machine);

  user.Click("Select Folder…");
  user.ChoosePath(machine.Path(name));
  user.WaitFor("“" + name + "”");
  user.Screenshot("destination-folder");
  user.Click("Select Folder…");
  user.ChoosePath(machine.Path("Volumes/Work"));
  user.WaitFor("“Work”");
  // The name begins with “Program”, so this short text finds its cell even if the label is cut.
  // Choosing the root of Work has to take the folder off the strip.
  EXPECT_FALSE(user.Sees("Program"));

  user.Click("Select Folder…");
  user.ChoosePath(machine.Path(name));
  user.WaitFor("“" + name + "”");
  // Unlike choosing the root in the dialog, a click on the volume's cell changes the selection and
  // keeps the folder's cell, which is clicked next.
  user.Click("Work");
  EXPECT_THAT(user.Text(), AllOf(HasSubstr("“Work”"), Not(HasSubstr(name))));
  user.Click("Program");
  InstallFromHere(user);
  EXPECT_EQ(machine.Read(name + "/App/tool"), "new");
}

TEST(Destination, FollowsVolumesThatComeAndGo) {
  TestMachine machine;
  machine.Write(Installer(DestinationMode::kVolumes));
  UserDriver user(machine);
  user.Settle();
  // A folder under Volumes counts as a volume here. It is made after Settle so that it arrives
  // while the screen is already up.
  machine.PutFolder("Volumes/Stick");
  user.Click("Stick");
  user.WaitFor("“Stick”");

  machine.Remove("Volumes/Stick");
  user.WaitUntil([] { return gNumDrives == 1; });
  EXPECT_FALSE(user.Sees("Stick"));
  InstallFromHere(user);
  EXPECT_EQ(machine.Read("App/tool"), "new");
}

TEST(Destination, InstallRefusesAVolumeThatIsNoCandidate) {
  TestMachine machine;
  machine.Write(Installer(DestinationMode::kNoScreen));
  UserDriver user(machine);
  user.Settle();
  // Overwritten once the screen has settled, so that the install meets a destination that matches
  // no candidate.
  gReply.vRefNum = -999;
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("no longer available");
  EXPECT_FALSE(machine.Exists("App"));
}

TEST(Destination, AnUpdateGoesToTheInstallationThatTheUserPicks) {
  TestMachine machine({{"opt/One/Marker", ""}, {"opt/Two/Marker", ""}});
  Archive archive;
  archive.File("tool", "new").DefaultLocation("Marker", TargetKind::kFile, SearchLocation::kAllVolumes);
  machine.Write(Bundle(archive).Wizard(DestinationMode::kVolumes).With([](InstallType& type) {
    type.installKind = InstallKind::kUpdate;
  }));
  // For the tests that follow in this process, whose destination screens would offer the folder found here.
  const ScopeExit forgetFolder([] { gMatchesFound = gFolderVRefNum = 0; });
  UserDriver user(machine);
  user.WaitFor("“One”");
  user.Screenshot("destination-update");
  // The strip has room for three cells; a click where the other two would be leaves the one selected.
  const Image before = user.Capture();
  const Rect strip = GetDIRect(gDestinationDialog, kDestinationStripItem);
  // A sixth of the width from the right is the middle of the third cell: in a strip 300 wide, 250
  // lies between 200 and 300.
  user.ClickAt({strip.top + strip.height() / 2, strip.right - strip.width() / 6});
  EXPECT_TRUE(LooksTheSame(before, user.Capture(), strip));
  user.Click("Select Folder…");
  user.Click("Cancel");
  user.WaitFor("“One”");

  user.Click("Select Folder…");
  const Rect first = user.Find("Marker");
  // Half a height below the first entry is the row under it: text from 100 to 116 gives 124. That
  // row is the second installation.
  user.ClickAt({first.bottom + first.height() / 2, first.left});
  user.Click("OK");
  user.WaitFor("“Two”");
  InstallFromHere(user);
  EXPECT_EQ(machine.Read("opt/Two/tool"), "new");
}

TEST(SystemVolume, TheUserStepsThroughThoseThatQualify) {
  TestMachine machine;
  // Locked gets the folder usr/local but is locked, and Plain is writable without the folder. That
  // leaves Spare, which has both, beside the startup volume.
  for (const char* name : {"Locked", "Plain", "Spare"}) machine.AddVolume(name);
  machine.PutFolder("Volumes/Locked/usr/local");
  machine.LockVolume("Locked");
  machine.PutFolder("Volumes/Spare/usr/local");

  std::vector<Result<VRefNum>> answers;
  const ScopeExit goOn([] { gAbortErr = noErr; });  // for the tests that follow in this process
  UserDriver user([&] {
    GatherVolumes(GatherPass::kFirst);
    for (int i = 0; i < 3; ++i) answers.push_back(GetSystemFolder());
  });
  user.Click("Next Disk");
  user.Screenshot("system-volume");
  user.Click("OK");
  // With two volumes that qualify, two steps lead round to the startup volume again, which the
  // second answer must name.
  user.Click("Next Disk");
  user.Click("Next Disk");
  user.Click("OK");
  user.Press(kEscapeCharCode);  // which is no answer
  user.Click("Cancel");
  user.Finish();

  EXPECT_EQ(answers.at(0).value_or(0), machine.Folder("Volumes/Spare").vRefNum);
  EXPECT_EQ(answers.at(1).value_or(0), machine.Folder().vRefNum);
  EXPECT_EQ(answers.at(2).error(), kUserStopped);
}

}  // namespace
