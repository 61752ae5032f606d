/*
 * Checks what the installer's log says, where it is put, what name it gets and what becomes of a
 * file that already has that name. Most tests run a whole install on a TestMachine and read the
 * log back, often through LinesOf. Two call MoveLogToOtherFolder directly and set up the globals
 * gfFiles and gInstallType as a finished run would leave them; LoadCatalog has to come first
 * there, because it fills gfFiles. The last test makes the file calls of a run fail one after
 * another.
 */
#include "shell/install_log.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "archive/catalog.h"
#include "common/file_layer.h"
#include "common/messages.h"
#include "install/support.h"
#include "platform/core/byte_stream.h"
#include "platform/core/text_encoding.h"
#include "platform/files/forks.h"
#include "shell/log_file.h"
#include "shell/settings.h"
#include "support/loaded_catalog.h"
#include "support/own_process.h"

namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::StartsWith;

// Fails the test unless it is UTF-16 with one mark, at its start.
std::vector<std::string> LinesOf(const TestMachine& machine, std::string_view path) {
  const std::string bytes = machine.Read(path);
  ByteReader reader(AsBytes(bytes));
  EXPECT_EQ(reader.U16(), 0xFEFF) << path;
  std::vector<std::string> lines;
  for (CFString line; !reader.AtEnd();) {
    const char16_t unit = reader.U16();
    // A second mark would mean that a log was appended to an earlier one together with its own
    // mark.
    EXPECT_NE(unit, 0xFEFF) << path;
    if (unit != u'\r') line += unit;
    // The exchange empties the line for the next one. Text after the last carriage return is not
    // returned, so a log that breaks off loses its last line here.
    if (unit == u'\r') lines.push_back(ToUTF8(std::exchange(line, {})));
  }
  EXPECT_TRUE(reader.ok()) << path;
  return lines;
}

// The default archive gives the folder App the ID 1, which logFolderID names, so kCatalogFolder
// puts the log into App.
Bundle Logging(LogLocation location, LogExistsMode mode,
               const Archive& archive = Archive().Folder("App").ID(1).File("App/file")) {
  return Bundle(archive).Log(location, mode).With([](InstallType& settings) { settings.logFolderID = 1; });
}

TEST(InstallLog, NamesWhatWasInstalled) {
  // The first letter is not in Mac Roman, the low byte of its code is that of the colon which
  // parts the folders in the log, and the name is longer than 31 bytes. It must still come out
  // whole.
  const std::string name = "\u013a is 0x013A, and this name is a long one";
  TestMachine machine;
  ASSERT_THAT(machine.Install(Bundle(Archive().File("App/Inner/" + name).File("App/é")).Log()), Succeeded());
  EXPECT_THAT(LinesOf(machine, "Install Log"),
              ElementsAre(EndsWith("started"), "Setup", "Kind of installation: Easy Install",
                          AllOf(StartsWith("Installed into: "), EndsWith(":App")),
                          AllOf(StartsWith("Created folder: "), EndsWith(":App:Inner")),
                          EndsWith(":App:Inner:" + name),
                          AllOf(StartsWith("Installed: "), EndsWith(":App:é")), EndsWith("M"), "Finished."));
  EXPECT_EQ(ModeOf(machine, "Install Log"), 0644);
}

// Replaces a nameless resource by one named "Notes".
Archive MergeOfANamedResource() {
  // Both resources have the same type and number, so that merging the second file removes the one
  // and adds the other.
  ResourceMap old, fresh;
  old.Add({"TEXT"_os, 2});
  fresh.Add({"TEXT"_os, 2, {}, "Notes"});
  Archive archive;
  archive.File("Tool")
      .ResourceFork(*old.Serialize())
      .ID(1)
      .File("Patch")
      .ResourceFork(*fresh.Serialize())
      .MergeInto(1);
  return archive;
}

TEST(InstallLog, NamesWhatAMergeRemovedAndAdded) {
  TestMachine machine;
  ASSERT_THAT(machine.Install(Bundle(MergeOfANamedResource()).Log()), Succeeded());
  const std::vector<std::string> lines = LinesOf(machine, "Install Log");
  // The removed resource has no name, so its line ends with the number. The line of the added one
  // goes on with its name and is not counted here.
  EXPECT_THAT(lines, testing::Contains(EndsWith(": TEXT 2")).Times(1));
  EXPECT_THAT(lines, testing::Contains(testing::ContainsRegex("^Added .*: TEXT 2 .*Notes")).Times(1));
}

TEST(InstallLog, QuotesNamesWithTheMarksOfTheUsersLanguage) {
  ByteWriter texts;
  // A STR# resource is a count followed by its strings, numbered from 1. With the left mark at n
  // and the right one at n + 1, the loop writes n - 1 empty strings and the two marks make n + 1,
  // the count given here. This holds only while the two indices are neighbours.
  texts.U16(msg::kRightQuote.index);
  for (int index = 1; index < msg::kLeftQuote.index; ++index) texts.String("");
  texts.String("\xC7").String("\xC8");  // in Mac Roman
  ResourceMap french;
  french.Add({"STR#"_os, msg::kLeftQuote.list, texts.bytes()});
  TestMachine machine;
  setenv("LANGUAGE", "fr", 1);
  ASSERT_THAT(machine.Install(Bundle(MergeOfANamedResource())
                                  .Log()
                                  .Translate(Translation(1).LocalizedFileIn("fr.lproj"))
                                  .File("Resources/fr.lproj/Localized.rsrc", AsText(*french.Serialize()))),
              Succeeded());
  // The marks were given as Mac Roman 0xC7 and 0xC8 and must arrive as « and », not as the bytes
  // themselves.
  EXPECT_THAT(LinesOf(machine, "Install Log"), testing::Contains(EndsWith(": TEXT 2 \u00ABNotes\u00BB")));
}

// App is there before every run, so the first item that a run creates is its file, whose log goes to the
// root of the file's volume.
TEST(InstallLog, GoesWhereTheSettingsSayAndTreatsAnOldOneAsTheySay) {
  const std::pair<LogLocation, std::string> places[] = {
      {LogLocation::kGivenFolder, "Install Log"},
      {LogLocation::kVolumeRoot, "Install Log"},
      {LogLocation::kCatalogFolder, "App/Install Log"},
      {LogLocation::kUserLogs, "home/user/.local/share/Logs/Install Log"}};
  for (const auto& [location, path] : places) {
    TestMachine machine;
    machine.PutFolder("App");
    // A finished run leaves one such line, so the count is the number of runs that the file holds.
    const auto runsIn = [&](const std::string& log) {
      return std::ranges::count(LinesOf(machine, log), "Finished.");
    };
    machine.Install(Logging(location, LogExistsMode::kReplace));
    machine.Install(Logging(location, LogExistsMode::kAppend));
    EXPECT_EQ(runsIn(path), 2) << path;

    // A run that fails must leave the log of the earlier runs byte for byte as it was.
    const std::string before = machine.Read(path);
    machine.Install(Logging(location, LogExistsMode::kAppend, Archive().File("App/file").FailingStop()));
    EXPECT_EQ(machine.Read(path), before) << path;

    // Replacing brings the two runs in the log down to one. The next two runs then find the name
    // taken and use .1 and .2.
    machine.Install(Logging(location, LogExistsMode::kReplace));
    machine.Install(Logging(location, LogExistsMode::kNewName));
    machine.Install(Logging(location, LogExistsMode::kNewName));
    for (const char* suffix : {"", ".1", ".2"}) EXPECT_EQ(runsIn(path + suffix), 1) << path << suffix;
  }
}

// A folder that was there already is not created by the run, and does not take the log.
TEST(InstallLog, GoesIntoTheFirstFolderThatTheRunCreates) {
  const auto archive = [] { return Archive().Folder("App").Folder("App/New").File("App/New/file"); };
  TestMachine machine;
  // Here App is missing, so it is the first folder created and takes the log. On the other machine
  // it exists, and App/New is the first.
  machine.Install(Logging(LogLocation::kGivenFolder, LogExistsMode::kReplace, archive()));
  EXPECT_THAT(LinesOf(machine, "App/Install Log"), testing::Contains("Finished."));
  EXPECT_FALSE(machine.Exists("App/New/Install Log"));

  TestMachine other;
  other.PutFolder("App");
  other.Install(Logging(LogLocation::kGivenFolder, LogExistsMode::kReplace, archive()));
  EXPECT_THAT(LinesOf(other, "App/New/Install Log"), testing::Contains("Finished."));
  EXPECT_FALSE(other.Exists("App/Install Log"));
}

TEST(InstallLog, StaysOutOfBundlesAndSymbolicLinks) {
  TestMachine machine({{"secret", "precious"}});
  // The log's name is taken by a link, and the mode is to append. Writing through the link would
  // change the file behind it, so the log has to take the name with .1.
  machine.PutLink("Install Log", "secret");
  machine.Install(
      Logging(LogLocation::kGivenFolder, LogExistsMode::kAppend, Archive().File("Tool.app/file")));
  // Tool.app is the first folder that the run creates, but it is a bundle, so the log goes to the
  // root instead.
  EXPECT_THAT(machine.List("Tool.app"), ElementsAre("file"));
  EXPECT_EQ(machine.Read("Install Log"), "precious");
  EXPECT_EQ(LinesOf(machine, "Install Log.1").back(), "Finished.");
}

TEST(InstallLog, LeavesWhatIsNotAnEarlierLogWhereItsFolderIsMissing) {
  for (const LogExistsMode mode : {LogExistsMode::kReplace, LogExistsMode::kAppend}) {
    TestMachine machine({{"Install Log", "precious"}});
    machine.Install(Logging(LogLocation::kCatalogFolder, mode).With([](InstallType& settings) {
      // No entry has this ID, so the log goes to the root, where a file that is no log already has
      // its name. Neither replacing nor appending may touch that file.
      settings.logFolderID = 99;
    }));
    EXPECT_EQ(machine.Read("Install Log"), "precious");
    EXPECT_THAT(LinesOf(machine, "Install Log.1"), testing::Contains("Finished."));
  }
}

// Moved, the log needs no room on the disk, which a copy could not find on a full one.
TEST(InstallLog, IsMovedToTheRootWhereItsFolderCannotTakeIt) {
  // ID 99 belongs to no entry, and ID 1 to a folder that is gone by the time of the move. Both
  // lead to the root, where the first case also finds the name taken and gets .1.
  const struct {
    uint16_t folderID;
    const char* place;
  } kCases[] = {{99, "Install Log.1"}, {1, "Install Log"}};
  for (const auto& [folderID, place] : kCases) {
    const bool hasNamesake = folderID == 99;
    TestMachine machine({{"Volumes/Disk/hidden/Install Log", "log"}, {"Volumes/Disk/gone/file", ""}});
    if (hasNamesake) machine.Put("Volumes/Disk/Install Log", "precious");
    ASSERT_EQ(LoadCatalog(Archive().Folder("App").ID(1)), noErr);
    // Entry 0 is App, marked here as created by the run in a folder that is then removed. That
    // folder must exist until its location has been recorded.
    gfFiles[0].flags.Set(ItemFlag::kCreated);
    gfFiles[0].SetInstalledFolder(machine.Folder("Volumes/Disk/gone"));
    machine.Remove("Volumes/Disk/gone");
    gInstallType = {};
    gInstallType.logFileName = "Install Log";
    gInstallType.logFolderID = folderID;
    // Device and inode number stay the same when a file is renamed within its volume, while a copy
    // would get a new inode.
    const auto identity = [&](const std::string& path) {
      struct stat status = {};
      EXPECT_EQ(stat(machine.Path(path).c_str(), &status), 0) << path;
      return std::pair(status.st_dev, status.st_ino);
    };
    const auto log = identity("Volumes/Disk/hidden/Install Log");

    MoveLogToOtherFolder(machine.Spec("Volumes/Disk/hidden/Install Log"));
    EXPECT_FALSE(machine.Exists("Volumes/Disk/hidden/Install Log")) << place;
    EXPECT_EQ(identity("Volumes/Disk/" + std::string(place)), log) << place;
    if (hasNamesake) {
      EXPECT_EQ(machine.Read("Volumes/Disk/Install Log"), "precious");
    }
  }
}

// A disk that fills up while a log is added to an earlier one leaves that one as it was.
TEST(InstallLog, AnAdditionThatDoesNotFitLeavesTheEarlierLogAsItWas) {
  const std::string earlierText = "an earlier run";
  TestMachine machine({{"Volumes/Disk/hidden/Install Log", std::string(400, 'n')}});
  machine.PutFolder("Volumes/Disk/App");
  ASSERT_EQ(LoadCatalog(Archive().Folder("App").ID(1)), noErr);
  gfFiles[0].flags.Set(ItemFlag::kCreated);
  gfFiles[0].SetInstalledFolder(machine.Folder("Volumes/Disk/App"));
  gInstallType = {};
  gInstallType.logFileName = "Install Log";
  gInstallType.logFolderID = 1;
  gInstallType.logExistsMode = LogExistsMode::kAppend;
  const FSSpec earlier = machine.Spec("Volumes/Disk/App/Install Log");
  // The type and creator are what mark this file as an earlier log. Without them it would be left
  // alone and the log would get another name, so nothing would be appended.
  ASSERT_EQ(CreateFile(earlier, FInfo{.fdType = gLogType, .fdCreator = gLogCreator}), noErr);
  ASSERT_EQ(ReplaceDataFork(earlier, AsBytes(earlierText)), noErr);

  const auto addOnAFullDisk = [&] {
    // The limit on the size of a file plays the full disk. The 14 bytes there and the 400 to be
    // added are well over 100, and with SIGXFSZ ignored the write fails with an error instead of
    // killing the process.
    const rlimit limit{100, 100};
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    MoveLogToOtherFolder(machine.Spec("Volumes/Disk/hidden/Install Log"));
    _exit(0);
  };
  // The limit and the ignored signal apply to the child process that this starts, not to the tests
  // that follow.
  EXPECT_EXIT(addOnAFullDisk(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(machine.Read("Volumes/Disk/App/Install Log"), earlierText);
  // The log that could not be added ends up whole at the root. Its 400 bytes are over the limit
  // too, so it can only have been moved there.
  EXPECT_EQ(machine.Read("Volumes/Disk/Install Log"), std::string(400, 'n'));
}

TEST(InstallLog, NewNamesKeepTheirNumberWithin63Bytes) {
  const std::string x59(59, 'x');
  // An ending that is no number is kept, and .1 follows it. The name in .99 has 63 bytes and its
  // successor needs one more digit, so an x goes. In the fifth, adding .1 to 62 bytes would make
  // 64, so é goes with both its bytes and 62 are left.
  const std::pair<std::string, std::string> kNames[] = {{"Log", "Log.1"},
                                                        {"Log.9", "Log.10"},
                                                        {"Log.txt", "Log.txt.1"},
                                                        {x59 + "x.99", x59 + ".100"},
                                                        {x59 + "x\u00E9", x59 + "x.1"},
                                                        {x59 + "x\u00E9.1", x59 + "x.2"}};
  for (const auto& [name, next] : kNames) {
    EXPECT_EQ(AutoSuffixName(name), next) << name;
    EXPECT_LE(AutoSuffixName(name).size(), 63U) << name;
  }
}

class InstallLogOfAFailingFileCall : public InAProcessOfItsOwn {};

// A log that could not be made at the first item is made at the next.
TEST_F(InstallLogOfAFailingFileCall, IsMadeWithTheNextItem) {
  TestMachine machine;
  machine.Write(Bundle(Archive().File("First").File("Second")).Log());
  // An undisturbed run counts the file calls. Each later run then has one of them fail, from the
  // first to the last.
  const int calls = machine.Run(TestMachine::kBundle, {.forked = true}).fileCalls;
  ASSERT_GT(calls, 0);
  for (int call = 1; call <= calls; ++call) {
    // What the run before left is removed, so that the log found below was made by this run.
    for (const char* item : {"First", "Second", "Install Log"}) machine.Remove(item);
    const RunResult run = machine.Run(TestMachine::kBundle, {.failFileCall = call});
    // Where the failed call makes the whole install fail, no log is asked for. Where the install
    // succeeds all the same, the log must be there.
    if (run.status != 0) continue;
    EXPECT_TRUE(machine.Exists("Install Log")) << call;
  }
}

}  // namespace
