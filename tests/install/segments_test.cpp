#include "install/segments.h"

#include <sys/prctl.h>
#include <sys/wait.h>

#include "common/results.h"
#include "install/entry_installer.h"
#include "install/extraction.h"
#include "install/run_flags.h"
#include "install/segment_resources.h"
#include "install/shadow_files.h"
#include "install/support.h"
#include "platform/core/byte_stream.h"
#include "platform/core/scope_exit.h"
#include "platform/files/host_faults.h"
#include "platform/ui/windows.h"
#include "screens/destination.h"
#include "screens/sequence.h"
#include "shell/external_code.h"
#include "shell/multi_cd.h"
#include "shell/parameter_block.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/support.h"
#include "support/opened_installer.h"
#include "support/pixels.h"
#include "support/real_display.h"
#include "support/user_driver.h"

namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ContainsRegex;

const std::string kSpanning = Noise(250'000);

Archive ThreeSegments() {
  return Archive()
      .SegmentSize(100'000)
      .File("App/first", "1")
      .File("App/spanning", kSpanning)
      .File("App/last", "3");
}

// An installer of several segments launches a copy of itself, which does the run. This process adopts any
// copy that is left behind.
class Segments : public testing::Test {
 protected:
  Segments() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

  // -1 when none is left.
  static int StatusOfCopy() {
    int status = 0;
    return wait(&status) > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Run(std::string_view bundle) { return machine.Run(bundle).status; }

  int Install(const Bundle& bundle) {
    machine.Write(bundle);
    return Run(TestMachine::kBundle);
  }

  void InsertDisk(const std::string& folder, const std::string& name) {
    fs::rename(machine.Path(folder), machine.Path("Volumes/" + name));
    machine.LockVolume(name);
  }

  TestMachine machine;
};

TEST_F(Segments, AreFoundBesideTheBundleAndInSiblingFolders) {
  ASSERT_EQ(Install(ThreeSegments()), 0);
  EXPECT_TRUE(machine.Read("App/spanning") == kSpanning);

  machine.Remove("App");
  Bundle bundle(ThreeSegments());
  bundle.SegmentAt(2, "../disk 2/data")
      .SegmentAt(3, "../Disk 3/data")
      .WriteTo(machine.Path("Set/Disk 1/Setup.app"));
  ASSERT_EQ(Run("Set/Disk 1/Setup.app"), 0);
  EXPECT_TRUE(machine.Read("App/spanning") == kSpanning);
  EXPECT_EQ(machine.Read("App/last"), "3");
}

TEST_F(Segments, OneThatIsCutShortForeignOrMissingFailsTheRun) {
  const std::string path = "Downloads/Segment 3";
  const auto foreign = [](SegmentHeader& header) { header.archiveID = 1; };
  const std::function<void()> damages[] = {
      [&] { fs::resize_file(machine.Path(path), 1000); }, [&] { fs::resize_file(machine.Path(path), 20); },
      [&] { machine.Put(path, AsText(ThreeSegments().WithSegmentHeaders(foreign).Segments()[2])); },
      [&] { machine.Remove(path); }};
  machine.Put("App/first", "old");
  const auto before = machine.Snapshot("App");
  for (const auto& damage : damages) {
    machine.Write(ThreeSegments());
    damage();
    EXPECT_EQ(Run(TestMachine::kBundle), 1);
    EXPECT_EQ(machine.Snapshot("App"), before);
  }
}

// The first block of each segment begins at the same offset.
TEST_F(Segments, CombinedBlocksAtOneOffsetOfTwoSegmentsAreEachExpanded) {
  Archive archive;
  archive.File("App/one", "of the first block").Combined(1);
  archive.NextSegment().File("App/two", "of the second block").Combined(2);
  ASSERT_EQ(Install(archive), 0);
  EXPECT_EQ(machine.Read("App/one"), "of the first block");
  EXPECT_EQ(machine.Read("App/two"), "of the second block");
}

TEST_F(Segments, PlainCopiesComeFromEveryDiskThatIsWantedAndNoOther) {
  Archive archive;
  archive.Package("Unwanted").File("App/archived", "1").File("App/from 2").OnDisk(2);
  archive.Folder("App/Tree").OnDisk(2).File("App/Tree/leaf").OnDisk(2).Shadow().ID(1);
  archive.File("App/from 3").OnDisk(3).In({1}).File("App/from 1").OnDisk(1);
  archive.File("App/source on 3").OnDisk(3).In({1}).Shadow().ID(2);
  // A chosen copy knows its source by the low half of its checksum field alone.
  archive.File("App/unchosen source").OnDisk(2).In({1}).Shadow().ID(5);
  archive.File("App/copy of unchosen").OnDisk(2).CopyOf(5).With([](FileItemRec& item) {
    item.crc |= 1U << 16;
  });
  archive.NextSegment().File("App/unwanted 2", "2").In({1}).NextSegment().File("App/unwanted 3", "3").In({1});
  archive.NextSegment().File("App/archived 4", "4").File("App/copy of leaf").CopyOf(1);
  Bundle bundle(archive);
  for (const int disk : {2, 3, 4}) bundle.SegmentAt(disk, "../Disk " + std::to_string(disk) + "/data");
  bundle.WriteTo(machine.Path("Volumes/Disk 1/Setup.app"));
  machine.Remove("Volumes/Disk 3");
  machine.Put("Volumes/Disk 1/from 1", "one");
  machine.Put("Volumes/Disk 2/from 2", "two");
  machine.PutResourceFork("Volumes/Disk 2/from 2", AsBytes("fork"));
  machine.Put("Volumes/Disk 2/Tree/leaf", "leaf");
  machine.Put("Volumes/Disk 2/unchosen source", "five");
  SetDates(machine, "Volumes/Disk 2/from 2", 3'000'000'000, 3'100'000'000);

  ASSERT_EQ(Run("Volumes/Disk 1/Setup.app"), 0);
  std::string contents;
  for (const std::string& name : machine.List("App")) {
    contents += name + "=" + machine.Read("App/" + name) + " ";
  }
  EXPECT_EQ(contents,
            "Tree=(missing) Tree/leaf=leaf archived=1 archived 4=4 copy of leaf=leaf copy of unchosen=five "
            "from 1=one from 2=two ");
  EXPECT_EQ(machine.ReadResourceFork("App/from 2"), "fork");
  EXPECT_EQ(machine.Info("App/from 2").modificationDate, 3'100'000'000);
}

// A CD repeats the whole tree of folders, also those whose contents lie in the archive.
TEST_F(Segments, PlainCopyOnACDLiesUnderAllItsFoldersAndTheDiskIsLogged) {
  Archive archive = Archive().Disk("Disk 1").Disk("Disk 2", kCDROMDisk);
  archive.File("App/archived", "1").File("App/from 2").OnDisk(2).NextSegment().File("App/archived 2", "2");
  Bundle(archive).SegmentAt(2, "../Disk 2/data").Log().WriteTo(machine.Path("Volumes/Disk 1/Setup.app"));
  machine.Put("Volumes/Disk 2/App/from 2", "two");
  machine.Put("Volumes/Disk 2/from 2", "where a disk of another kind has it");
  ASSERT_EQ(Run("Volumes/Disk 1/Setup.app"), 0);
  EXPECT_EQ(machine.Read("App/from 2"), "two");
  EXPECT_EQ(machine.Read("App/archived 2"), "2");
  std::string line;  // the log is in UTF-16
  for (const char c : std::string_view("Reading from disk: Disk 2\r")) line += {'\0', c};
  EXPECT_THAT(machine.Read("Install Log"), testing::HasSubstr(line));
}

// Each CD of a set may carry an installer of its own, whose data then serve as that disk's segment. The
// entries on it keep the resources of this installer.
TEST_F(Segments, OnACDTheDataOfAnInstallerOfAnotherArchiveServeButNoOtherSegmentOfThisOne) {
  constexpr ResID kScript = 128;
  const std::string big = Noise(150'000);
  Archive archive = Archive().SegmentSize(100'000).Disk("Disk 1").Disk("Disk 2", kCDROMDisk);
  archive.Code("Told", kShellScriptCode, kScript).File("App/big", big).File("App/two", "2").CodeAfter({0});
  const std::vector<Bytes> segments = archive.Segments();
  ASSERT_EQ(segments.size(), 2U);
  machine.Write(Bundle(archive).Resource(kShellScriptCode, kScript, "echo main >\"$QUENNELBRY_ROOT/told\""));
  machine.Remove("Downloads/Segment 2");

  Bytes foreign = segments[1];
  foreign[offsetof(SegmentHeader, archiveID)] ^= 0xFF;
  Bundle(Archive())
      .Resource(kShellScriptCode, kScript, "echo disk >\"$QUENNELBRY_ROOT/told\"")
      .WriteTo(machine.Path("Volumes/Disk 2/Disk 2.app"));
  machine.Put("Volumes/Disk 2/Disk 2.app/Contents/InstallerData/Installer.data", AsText(foreign));
  machine.Put("Volumes/Disk 2/Another copy.app/Contents/InstallerData/Installer.data", AsText(segments[0]));
  machine.LockVolume("Disk 2");

  EXPECT_EQ(Run(TestMachine::kBundle), 0);
  EXPECT_TRUE(machine.Read("App/big") == big);
  EXPECT_EQ(machine.Read("App/two"), "2");
  EXPECT_EQ(machine.Read("told"), "main\n");
}

// A file runs from the first disk over a CD that holds another archive's installer onto the third CD. The
// entries after it are handled there, and no disk is asked for twice.
TEST_F(Segments, FileOverACDOfAnotherArchivesInstallerAsksForEachDiskOnce) {
  const std::string big = Noise(250'000);
  Archive archive = Archive().SegmentSize(100'000).Disk("Disk 1");
  archive.Disk("Disk 2", kCDROMDisk).Disk("Disk 3", kCDROMDisk);
  archive.File("App/big", big).Folder("App/Folder").File("App/Folder/small", "s");
  const std::vector<Bytes> segments = archive.Segments();
  ASSERT_EQ(segments.size(), 3U);
  machine.Write(Bundle(archive).Log());
  machine.Remove("Downloads/Segment 2");
  machine.Remove("Downloads/Segment 3");
  Bytes foreign = segments[1];
  foreign[offsetof(SegmentHeader, archiveID)] ^= 0xFF;
  Bundle(Archive()).WriteTo(machine.Path("Volumes/Disk 2/Disk 2.app"));
  machine.Put("Volumes/Disk 2/Disk 2.app/Contents/InstallerData/Installer.data", AsText(foreign));
  machine.LockVolume("Disk 2");
  machine.Put("Volumes/Disk 3/data", AsText(segments[2]));
  machine.LockVolume("Disk 3");

  EXPECT_EQ(Run(TestMachine::kBundle), 0);
  EXPECT_TRUE(machine.Read("App/big") == big);
  EXPECT_EQ(machine.Read("App/Folder/small"), "s");
  const std::string log = machine.Read("Install Log");
  for (const std::string disk : {"Disk 2", "Disk 3"}) {
    std::string line;  // the log is in UTF-16
    for (const char c : "Reading from disk: " + disk + "\r") line += {'\0', c};
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 1) << disk;
  }
}

// On a disk of any kind, a segment after the first may lie in an installer of its own.
TEST_F(Segments, OneInsideAnInstallerOnADiskThatIsNoCDIsFound) {
  const std::string big = Noise(150'000);
  const Archive archive = Archive().SegmentSize(100'000).File("App/big", big).File("App/two", "2");
  const std::vector<Bytes> segments = archive.Segments();
  ASSERT_EQ(segments.size(), 2U);
  machine.Write(archive);
  machine.Remove("Downloads/Segment 2");
  Bundle(Archive()).WriteTo(machine.Path("Volumes/Disk 2/Disk 2.app"));
  machine.Put("Volumes/Disk 2/Disk 2.app/Contents/InstallerData/Installer.data", AsText(segments[1]));
  ASSERT_EQ(Run(TestMachine::kBundle), 0);
  EXPECT_TRUE(machine.Read("App/big") == big);
  EXPECT_EQ(machine.Read("App/two"), "2");
}

TEST_F(Segments, AnInstallerOfAnotherArchiveBesideThisOneIsNoDisk) {
  Archive archive = Archive().SegmentSize(100'000).Disk("Disk 1").Disk("Disk 2", kCDROMDisk);
  archive.File("App/big", Noise(150'000)).File("App/two", "2");
  Bytes foreign = archive.Segments()[1];
  foreign[offsetof(SegmentHeader, archiveID)] ^= 0xFF;
  machine.Write(archive);
  machine.Remove("Downloads/Segment 2");
  machine.Put("Downloads/Other.app/Contents/InstallerData/Installer.data", AsText(foreign));
  EXPECT_EQ(Run(TestMachine::kBundle), 1);
  EXPECT_FALSE(machine.Exists("App/two"));
}

TEST(PlainCopy, ThatIsMissingFailsTheRunOrIsSkippedAndLeavesTheOldFile) {
  TestMachine machine({{"App/file", "old"}});
  const Archive archive = Archive().File("App/file").OnDisk(1);
  EXPECT_THAT(machine.Install(archive), FailedWith("“file” could not be opened"));
  EXPECT_THAT(machine.Install(Bundle(archive).Set(PrefBit::kSkipMissingSources)), Succeeded());
  EXPECT_EQ(machine.Read("App/file"), "old");
  // Meant only to replace an item that is not there: passed over before its copy is looked for.
  Archive onlyOver = Archive().File("App/new").OnDisk(1).Replace(ReplaceRule::kOnlyExistingIfNewer);
  EXPECT_THAT(machine.Install(onlyOver.File("App/archived")), Succeeded());
  EXPECT_THAT(machine.List("App"), ElementsAre("archived", "file"));
}

// The question comes before the copy is looked for. When the copy then turns out to be missing and is passed
// over, the folder that was to make way for it is back in its place.
TEST(PlainCopy, ThatIsMissingLeavesTheFolderItWasToReplace) {
  TestMachine machine({{"App/file/inner", "old"}});
  const auto before = machine.Snapshot("App");
  machine.Write(Bundle(Archive().File("App/file").OnDisk(1).File("App/other"))
                    .Set(PrefBit::kSkipMissingSources)
                    .Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Replace the folder");
  user.Click("Replace");
  user.WaitFor("Quit");
  EXPECT_TRUE(machine.Exists("App/other"));
  machine.Remove("App/other");
  EXPECT_EQ(machine.Snapshot("App"), before);
}

// Only a CD needs the drive that another CD is in.
TEST_F(Segments, InstallerOnLockedDisksRunsFromItsCopyAndAsksForEachDisk) {
  Bundle bundle(ThreeSegments().Disk("Disk 1").Disk("Disk 2").Disk("Disk 3", kCDROMDisk));
  bundle.SegmentAt(2, "../../Shelf/2/data").SegmentAt(3, "../../Shelf/3/data");
  bundle.WriteTo(machine.Path("Volumes/Disk 1/Setup.app"));
  machine.LockVolume("Disk 1");
  machine.Put("Volumes/Other CD/Track 1", "music");
  machine.LockVolume("Other CD");
  machine.Put("Shelf/wrong/data", machine.Read("Shelf/3/data"));
  machine.AddCommand("udisksctl", R"(chmod u+w "$4" && mv "$4" "$QUENNELBRY_ROOT/Shelf")");
  const auto ejected = [&](const std::string& name) {
    return [this, name] { return !machine.Exists("Volumes/" + name); };
  };

  RealDisplay display;
  RunningInstaller first = machine.Start("Volumes/Disk 1/Setup.app", {.display = display.name()});
  display.Await("the first disk go", ejected("Disk 1"));
  const std::vector<std::string> all = machine.List();
  const auto copy = std::ranges::find_if(all, [](const std::string& path) { return path.ends_with("ƒ"); });
  ASSERT_NE(copy, all.end());
  EXPECT_EQ(ModeOf(machine, *copy) & 0022, 0);
  for (const std::string& path : machine.List(*copy)) {
    EXPECT_EQ(ModeOf(machine, *copy + "/" + path) & 0022, 0) << path;
  }

  InsertDisk("Shelf/wrong", "Disk 2");
  display.Await("the wrong disk go", ejected("Disk 2"));
  machine.Remove("Shelf/Disk 2");
  EXPECT_TRUE(machine.Exists("Volumes/Other CD"));
  InsertDisk("Shelf/2", "Disk 2");
  display.Await("the second disk go", ejected("Disk 2"));
  display.Await("the other CD go", ejected("Other CD"));
  InsertDisk("Shelf/3", "Disk 3");

  EXPECT_EQ(first.Wait().status, 0);
  EXPECT_TRUE(machine.Read("App/spanning") == kSpanning);
  EXPECT_FALSE(machine.Exists("Volumes/Disk 3"));
  EXPECT_THAT(machine.List(), Contains(ContainsRegex("Trash.*/Setup.app$")));
  EXPECT_FALSE(machine.Exists(*copy + "/Setup.app"));
}

// Whoever waits for an unattended installer that starts from the first of several CDs learns from its status
// how the run went, and finds everything in place once it has come.
TEST_F(Segments, UnattendedInstallerOnCDsEndsAsItsCopyDoes) {
  Bundle bundle(ThreeSegments().Disk("Disk 1").Disk("Disk 2", kCDROMDisk).Disk("Disk 3", kCDROMDisk));
  bundle.SegmentAt(2, "../Disk 2/data").SegmentAt(3, "../Disk 3/data");
  bundle.WriteTo(machine.Path("Volumes/Disk 1/Setup.app"));
  fs::rename(machine.Path("Volumes/Disk 2"), machine.Path("Shelf"));
  for (const std::string disk : {"Disk 1", "Disk 3"}) machine.LockVolume(disk);

  EXPECT_EQ(Run("Volumes/Disk 1/Setup.app"), 1);
  EXPECT_FALSE(machine.Exists("App"));

  InsertDisk("Shelf", "Disk 2");
  EXPECT_EQ(Run("Volumes/Disk 1/Setup.app"), 0);
  EXPECT_TRUE(machine.Read("App/spanning") == kSpanning);
  EXPECT_EQ(machine.Read("App/last"), "3");
  EXPECT_EQ(StatusOfCopy(), -1);
}

// The installer that a parent launched passes the parent's install event on to its copy, and the copy's
// report back.
TEST_F(Segments, ChildOnSeveralDisksObeysItsParentAndReportsToIt) {
  for (const bool fails : {true, false}) {
    Archive child = ThreeSegments();
    if (fails) child.FailingStop();
    Bundle(child).Wizard().WriteTo(machine.Path("Child.app"));
    const RunResult run = machine.Install(Parent());
    EXPECT_EQ(run.status, fails ? 1 : 0) << run.errors;
    EXPECT_EQ(machine.Exists("After"), !fails) << fails;
    EXPECT_EQ(machine.Exists("App/last"), !fails) << fails;
    // The parent goes on once it has the report: the child and its copy end after it, and are reaped here.
    while (StatusOfCopy() != -1) continue;
  }
}

TEST_F(Segments, CopyThatCouldNotBeMadeIsNotLaunched) {
  machine.Put(std::string(TestMachine::kHome) + "/.cache/quennelbry", "a file where the folder would be");
  machine.Write(ThreeSegments());
  EXPECT_THAT(machine.Run(TestMachine::kBundle), FailedWith("could not copy itself"));
  EXPECT_EQ(StatusOfCopy(), -1);
  EXPECT_FALSE(machine.Exists("App"));
}

TEST(CopyToHardDisk, LeavesOutEveryArchiveFolderAndPointsBackAtTheDisk) {
  TestMachine machine;
  machine.Write(ThreeSegments());
  const std::string resources = std::string(TestMachine::kBundle) + "/Contents/Resources/";
  machine.Put(resources + "Deep/InstallerData/file", "left out");
  machine.Put(resources + "installerdata/file", "kept");
  machine.Enter(TestMachine::kBundle);
  const std::string copy = std::string(TestMachine::kHome) + "/.cache/quennelbry/Setup.app ƒ/Setup.app";
  machine.Put(copy + "/from an earlier run", "");

  const Result<FSSpec> made = CopyCDInstallerToHD();
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, machine.Spec(copy));
  const std::vector<std::string> copied = machine.List(copy);
  EXPECT_THAT(copied, testing::Contains("Contents/Resources/installerdata/file"));
  EXPECT_THAT(copied, testing::Not(testing::Contains(testing::HasSubstr("InstallerData"))));
  EXPECT_THAT(copied, testing::Not(testing::Contains("from an earlier run")));

  // The copy finds the disk's bundle; a launch file that is damaged makes an ordinary installer.
  const std::string launchFile = copy + "/Contents/CDlaunchSpec.txt";
  const std::string record = machine.Read(launchFile);
  EXPECT_EQ(record.size(), 82);
  machine.Enter(copy);
  EXPECT_EQ(Check4MultiCDInstall(), machine.Spec(TestMachine::kBundle));
  EXPECT_TRUE(gInstallerWasOnCD);
  gInstallerWasOnCD = false;
  for (const std::string& damaged : {"SUBLAUNCHSPF" + record.substr(12), record.substr(0, 81)}) {
    machine.Put(launchFile, damaged);
    EXPECT_EQ(Check4MultiCDInstall(), std::nullopt);
    EXPECT_FALSE(gInstallerWasOnCD);
  }
}

// Stopping the installer, or its parent, stops the copy that does the run.
TEST(CopyToHardDisk, StopsWithTheInstallerThatLaunchedIt) {
  for (const bool byParent : {false, true}) {
    TestMachine machine;
    Archive child = ThreeSegments();
    Bundle(AddEndlessLoop(child)).Wizard().WriteTo(machine.Path("Child.app"));
    machine.Write(byParent ? Parent() : child);
    RunningInstaller installer = machine.Start(TestMachine::kBundle);
    ASSERT_TRUE(Eventually([&] { return machine.Exists("running"); })) << byParent;
    kill(installer.pid(), SIGTERM);
    EXPECT_EQ(installer.Wait().status, 1) << byParent;
    EXPECT_FALSE(machine.Exists("App") || machine.Exists("Before")) << byParent;
  }
}

// The bundle poses as the copy of itself, so that it runs in this process.
void PoseAsCopy(TestMachine& machine) {
  const FSSpec bundle = machine.Spec(TestMachine::kBundle);
  ByteWriter record;
  record.Append(AsBytes("SUBLAUNCHSPE")).U16(bundle.vRefNum).U32(bundle.parID).Write(bundle.name);
  machine.Put(std::string(TestMachine::kBundle) + "/Contents/CDlaunchSpec.txt", AsText(record.bytes()));
}

TEST_F(Segments, CancellingTheWaitForADiskStopsTheRun) {
  machine.Write(Bundle(ThreeSegments()).Wizard());
  machine.Remove("Downloads/Segment 3");
  PoseAsCopy(machine);
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Disk 3");
  user.Screenshot("insert disk");
  user.Press(kEscapeCharCode);  // neither key is an answer
  user.Press('.', cmdKey);
  EXPECT_TRUE(user.Sees("Disk 3"));
  user.Click("Cancel");
  user.WaitFor("Easy Install");
  EXPECT_FALSE(machine.Exists("App"));

  // The first segment was let go of, and is found again.
  machine.Put("Downloads/Segment 3", AsText(ThreeSegments().Segments()[2]));
  user.Click("Install");
  user.WaitFor("Quit");
  EXPECT_TRUE(machine.Read("App/spanning") == kSpanning);
}

TEST(Billboards, FollowTheDisksAsTheirSegmentsAreOpened) {
  Archive archive = Archive().File("App/first", "1").Message("Beginning", "Go On");
  archive.NextSegment().File("App/second", "2").Message("End", "Finish Up");
  // Each picture is a single pixel, so that only one stretched to its frame reaches the frame's corner.
  const int16_t any = kDefaultBillboardLanguage;
  archive.Billboards(BillboardMode::kPerDisk,
                     {{.owner = 1, .scaleToFit = true, .pictureID = 1, .language = any},
                      {.owner = 2, .scaleToFit = true, .pictureID = 2, .language = any}});
  TestMachine machine;
  machine.Write(Bundle(archive)
                    .Wizard()
                    .File("Resources/1.ppm", "P3 1 1 255 255 0 0\n")
                    .File("Resources/2.ppm", "P3 1 1 255 0 0 255\n"));
  PoseAsCopy(machine);
  UserDriver user(machine);
  const auto cornerIs = [](uint32_t color) {
    return [color] {
      constexpr Point kCorner = {60, 176};
      constexpr uint32_t kHighBits = 0xC0C0C0;
      return (PixelAt(CaptureWindow(GetCurrentScreen()), kCorner) & kHighBits) == color;
    };
  };
  user.Click("Install");
  user.WaitUntil(cornerIs(0xC00000));
  user.Click("Go On");
  user.WaitUntil(cornerIs(0x0000C0));
  user.Click("Finish Up");
  user.Click("Quit");
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_EQ(machine.Read("App/second"), "2");
}

// Only a segment of another archive has resources of its own, and the disk list never asks for one; so this
// takes the place of the disk change.
TEST(SegmentResources, ServeTheCodeOfTheEntriesWhileTheirDiskIsIn) {
  OpenedInstaller installer(
      Bundle(Archive().Code("Script", kShellScriptCode, 128).File("Tool").CodeBefore({0}).CodeAfter({0})));
  ASSERT_EQ(installer.LoadArchive(), noErr);
  const std::string segment = "Volumes/Disk 2/Setup";
  installer.Put(segment, "segment");
  installer.PutResourceFork(
      segment, ForkWith({{kShellScriptCode, 128, ToBytes("echo found >>\"$QUENNELBRY_ROOT/ran\"")}}));
  ASSERT_EQ(PBSetCatInfoSync(installer.Spec(segment), {.finderInfo = FInfo{.fdType = "APPL"_os}}), noErr);
  const Result<RefNum> fork = FSpOpenDF(installer.Spec(segment), fsRdPerm);
  ASSERT_TRUE(fork);

  FileItemRec& tool = gfFiles.front();
  FolderID folder = installer.Folder();
  OpenSubResFile(*fork);
  EXPECT_EQ(CheckCodeResource(tool, folder, tool.codeBeforeID, CodeMessage::kBeforeItem), noErr);
  EXPECT_EQ(CheckCodeResource(tool, folder, tool.codeAfterID, CodeMessage::kAfterItem), noErr);
  EXPECT_EQ(CheckCodeResource(tool.codeBeforeID, CodeMessage::kRunEnds), kUserStopped);
  EXPECT_EQ(installer.Read("ran"), "found\nfound\n");

  gPBExtern.flags.Clear(ExternFlag::kStop);
  CloseSubResFile();
  EXPECT_EQ(CheckCodeResource(tool, folder, tool.codeBeforeID, CodeMessage::kBeforeItem), kUserStopped);
  EXPECT_EQ(installer.Read("ran"), "found\nfound\n");
}

// A disk of another archive served every entry while it was in. Once it has gone, the next entry that comes
// up, a folder here, takes the walk back to its own disk before anything is done with it, and the plain
// copies that are due before it leaves the disk that is in are installed.
TEST(SegmentResources, EntryWhoseDiskHasGoneIsHandledWithItsOwnDiskIn) {
  OpenedInstaller installer(Bundle(Archive().File("App/plain").OnDisk(1).Folder("App/Two")));
  ASSERT_EQ(installer.LoadArchive(), noErr);
  installer.Put("Downloads/plain", "copy");
  const std::string other = "Volumes/Other/Setup";
  installer.Put(other, "segment");
  installer.PutResourceFork(other, ForkWith({{kShellScriptCode, 128, ToBytes("true")}}));
  ASSERT_EQ(PBSetCatInfoSync(installer.Spec(other), {.finderInfo = FInfo{.fdType = "APPL"_os}}), noErr);
  const Result<RefNum> fork = FSpOpenDF(installer.Spec(other), fsRdPerm);
  ASSERT_TRUE(fork);
  gOrigVRefNum = installer.Folder("Downloads").vRefNum;
  gOrigDirID = installer.Folder("Downloads").dirID;
  ASSERT_EQ(OpenFirstSegment(), noErr);
  gReply.vRefNum = installer.Folder().vRefNum;
  gDirID = installer.Folder().dirID;
  gEasyInstall = false;
  for (PackageRec& package : gPackages) package.checkState = CheckState::kOn;
  const int folder = static_cast<int>(gfFiles.size()) - 1;
  ASSERT_EQ(gfFiles[folder].name, "Two");

  OpenSubResFile(*fork);
  EXPECT_EQ(gfFiles[folder].resRefNum, gResRefNum);
  CloseSubResFile();
  EXPECT_EQ(gfFiles[folder].resRefNum, kResFileNotOpened);

  EXPECT_EQ(ExtractAFile(folder).error, noErr);
  EXPECT_EQ(installer.Read("App/plain"), "copy");
  EXPECT_TRUE(installer.Exists("App/Two"));
  EXPECT_EQ(gfFiles[folder].resRefNum, gAppResRefNum);  // the walk goes on without going back again
  CloseSegments();
}

TEST_F(Segments, FileThatTheUserPointsAtIsCheckedToo) {
  const auto dropDiskList = [](Bytes& catalog) {
    catalog.resize(AsText(catalog).rfind("INDN") + sizeof(OSType));
    catalog.resize(catalog.size() + sizeof(int16_t));  // a count of 0
  };
  machine.Write(Bundle(ThreeSegments().WithCatalog(dropDiskList)).Wizard());
  PoseAsCopy(machine);
  UserDriver user(machine);
  user.Click("Install");
  user.ChoosePath(machine.Path("Downloads/Segment 3"));
  user.WaitFor("not part 2");
  user.Click("OK");
  user.ChoosePath(machine.Path("Downloads/Segment 2"));
  user.ChoosePath(machine.Path("Downloads/Segment 3"));
  user.WaitFor("Quit");
  EXPECT_TRUE(machine.Read("App/spanning") == kSpanning);
}

TEST_F(Segments, PlainCopyThatReplacesTheFileBeingWrittenDoesNotCostTheOldOne) {
  const Archive archive = Archive().SegmentSize(100'000).File("file", kSpanning).File("file").OnDisk(1);
  machine.Put("file", "old");
  machine.Put("Downloads/file", "plain");
  machine.Write(archive);
  machine.Remove("Downloads/Segment 2");
  EXPECT_EQ(Run(TestMachine::kBundle), 1);
  EXPECT_EQ(machine.Read("file"), "old");

  machine.Write(Archive().SegmentSize(100'000).File("file", kSpanning).WrongCRC().File("file").OnDisk(1));
  Run(TestMachine::kBundle);
  EXPECT_EQ(machine.Read("file"), "plain");
}

TEST_F(Segments, PackageKeepsThePlainCopiesThatCameAheadOfIt) {
  Archive archive;
  archive.SegmentSize(100'000).File("spanning", kSpanning).Folder("Tool.app").FinderFlags(kHasBundle);
  archive.File("Tool.app/plain").OnDisk(1).File("Tool.app/archived", "new");
  machine.Put("Tool.app/plain", "old");
  machine.Put("Downloads/plain", "new");
  ASSERT_EQ(Install(archive), 0);
  EXPECT_EQ(machine.Read("Tool.app/plain") + machine.Read("Tool.app/archived"), "newnew");
}

TEST(PlainCopy, SurvivesBeingInstalledOverItself) {
  TestMachine machine({{"file", "only copy"}, {"Tool.app/inner", "only copy"}});
  Archive archive;
  archive.File("file").OnDisk(1).Folder("Tool.app").FinderFlags(kHasBundle).OnDisk(1);
  archive.File("Tool.app/inner").OnDisk(1);
  Bundle(archive).Set(PrefBit::kSkipMissingSources).WriteTo(machine.Path("Setup.app"));
  EXPECT_THAT(machine.Run("Setup.app"), Succeeded());
  EXPECT_EQ(machine.Read("file"), "only copy");
  EXPECT_EQ(machine.Read("Tool.app/inner"), "only copy");
}

// Runs `act` as often as it makes file calls, each time with the next of them failing with an I/O error, in
// an unattended run whose messages are only written out, and gives what it wrote. `prepare` comes before
// each.
std::string MessagesWhileEachFileCallFails(const std::function<void()>& prepare,
                                           const std::function<void()>& act) {
  InstallType unattended = gInstallType;
  unattended.optionBits.Set(OptionBit::kUnattended);
  const ScopedValue settings(gInstallType, unattended);
  const ScopedValue status(gInstallerStatus, noErr);
  std::string messages;
  for (int call = 1, reached = true; reached; ++call) {
    prepare();
    testing::internal::CaptureStderr();
    host::FailFileCall(call);
    act();
    reached = host::FileCallCount() >= call;
    host::FailFileCall(0);
    messages += testing::internal::GetCapturedStderr();
    gDoneFlag = false;
  }
  return messages;
}

// Each file call in turn fails with an I/O error. Whatever keeps the file from being made, or filled from its
// shadow file, has the one message for a file that could not be created; a shadow file that cannot be
// looked at has none of its own.
TEST(PlainCopy, FromAShadowFileTellsOnlyOfAFileThatCouldNotBeMade) {
  OpenedInstaller installer(Bundle(Archive().File("file").OnDisk(1).Shadow()));
  ASSERT_EQ(installer.LoadArchive(), noErr);
  installer.Put("shadow", "contents");
  installer.PutResourceFork("shadow", AsBytes("fork"));
  const int entry = static_cast<int>(gfFiles.size()) - 1;
  AddFSSpec2ShadowHdl(gfFiles[entry].uniqueID, installer.Spec("shadow"));

  FileItemRec item;
  FolderID target;
  const auto prepare = [&] {
    installer.Remove("Target");
    item = gfFiles[entry];
    target = installer.Folder("Target");
  };
  const std::string messages = MessagesWhileEachFileCallFails(prepare, [&] {
    FileJob job = {.item = item, .index = entry, .folder = target};
    InstallFromShadowFile(job);
  });
  EXPECT_EQ(installer.Read("Target/file"), "contents");
  EXPECT_THAT(messages, HasSubstr("1008:5,-36"));
  EXPECT_THAT(messages, Not(HasSubstr("1008:22")));
  EXPECT_THAT(messages, Not(HasSubstr("1008:17")));
  KillShadowFilesHandle();
}

// Each file call in turn fails with an I/O error. A segment header that cannot be read, at the start of the
// run or where a file's data run on into the next segment, has its own message then; at the segment where a
// file's data begin, the I/O error has its own.
TEST(SegmentHeader, ThatCannotBeReadHasItsOwnMessageButWhereAFileBegins) {
  struct Case {
    const char* where;
    Archive archive;
    std::string file;  // extracted once the run has started, by its short name; none: the start alone
    std::string shown, notShown;
  };
  const Case cases[] = {
      {"at the start", Archive().File("file", "1"), "", "1008:3,-36", "1008:22"},
      {"where the data run on", ThreeSegments(), "spanning", "1008:3,-36", ""},
      {"where a file begins", Archive().File("App/one", "1").NextSegment().File("App/two", "2"), "two",
       "1008:22,-36", "1008:3,"},
  };
  for (const Case& test : cases) {
    OpenedInstaller installer(Bundle(test.archive));
    if (test.archive.Segments().size() > 1) PoseAsCopy(installer);  // else it would launch a copy of itself
    ASSERT_EQ(installer.LoadArchive(), noErr);
    gOrigVRefNum = installer.Folder("Downloads").vRefNum;
    gOrigDirID = installer.Folder("Downloads").dirID;
    const auto entry = std::ranges::find(gfFiles, test.file, &FileItemRec::name);
    const bool extracts = entry != gfFiles.end();

    FileItemRec item;
    FolderID folder;
    const auto prepare = [&] {
      folder = installer.Folder();
      if (!extracts) return;
      item = *entry;
      installer.Remove(test.file);  // made in the folder of the job
      EXPECT_EQ(OpenFirstSegment(), noErr) << test.where;
    };
    const std::string messages = MessagesWhileEachFileCallFails(prepare, [&] {
      FileJob job = {.item = item, .index = int(entry - gfFiles.begin()), .folder = folder};
      extracts ? Extract1File(job) : OpenFirstSegment();
    });
    CloseSegments();
    EXPECT_THAT(messages, HasSubstr(test.shown)) << test.where;
    if (!test.notShown.empty()) {
      EXPECT_THAT(messages, Not(HasSubstr(test.notShown))) << test.where;
    }
  }
}

TEST(PlainCopy, OfAFolderGivesItsWindowButNotItsFlags) {
  TestMachine machine({{"Downloads/App/file", ""}});
  const FInfo window = {
      .fdType = 0x00280028, .fdCreator = 0x01000200, .fdFlags = kIsInvisible, .fdFldr = 0x100};
  PBSetCatInfoSync(machine.Spec("Downloads/App"), {.finderInfo = window, .extendedInfo = DXInfo{7}});
  const Archive archive = Archive().Folder("App").OnDisk(1).File("App/file").OnDisk(1);
  ASSERT_THAT(machine.Install(Bundle(archive).Set(PrefBit::kFinderInfoFromSource)), Succeeded());
  const CatInfo folder = machine.Info("App");
  EXPECT_EQ(folder.finderInfo.fdCreator, window.fdCreator);
  EXPECT_EQ(folder.finderInfo.fdFldr, window.fdFldr);
  EXPECT_EQ(folder.extendedInfo.frScroll, 7);
  EXPECT_FALSE(folder.HasFinderFlag(kIsInvisible));
}

}  // namespace
