#include <sched.h>
#include <sys/mount.h>

#include <csignal>
#include <thread>

#include "archive/catalog.h"
#include "install/file_installer.h"
#include "install/moved_items.h"
#include "install/run_ending.h"
#include "install/run_flags.h"
#include "install/support.h"
#include "platform/core/scope_exit.h"
#include "platform/files/host_faults.h"
#include "platform/files/host_folders.h"
#include "screens/candidate_volumes.h"
#include "support/folders.h"
#include "support/opened_installer.h"
#include "support/own_process.h"
#include "support/user_driver.h"

namespace {

using testing::Contains;
using testing::EndsWith;

const std::string kLongName = "App/A name that is longer than thirty-one characters";

void PutOldVersion(TestMachine& machine) {
  for (const std::string path : {"App/en/Strings", "App/de/Strings", "App/Tool", "App/kept", "App/locked",
                                 "App/Old.app/stale", "App/theirs", kLongName.c_str()}) {
    machine.Put(path, "old " + path);
    SetDates(machine, path, kArchiveDate - 1, kArchiveDate - 1);
  }
  machine.PutResourceFork("App/Tool", AsBytes("old fork"));
  machine.PutLink("App/link", "theirs");
  HSetFLock(machine.Spec("App/locked"));
}

Archive Upgrade() {
  Archive archive;
  archive.File("App/en/Strings", "new").File("App/de/Strings", "new").Combined();
  archive.File("App/%NAME%", "new")
      .ResourceFork(AsBytes("new fork"))
      .File("App/Tool", "new");  // one name, twice
  archive.File("App/kept", "new").Replace(ReplaceRule::kAlways, {}, ReplaceFlags::kKeepOldItem);
  archive.File("App/locked", "new").Option(FileOption::kLock).Shadow();
  archive.Folder("App/Old.app").FinderFlags(kHasBundle).File("App/Old.app/fresh", "new");
  archive.Link("App/link", "Tool").File(kLongName, "new").File("App/New/Deep/file", "new").Stored();
  return archive;
}

Bundle WithSettings(const Archive& archive) { return Bundle(archive).Variable("NAME", "Tool").Log(); }

TEST(Rollback, RestoresEverythingThatTheEntriesChanged) {
  TestMachine machine;
  PutOldVersion(machine);
  const auto before = machine.Snapshot();
  EXPECT_EQ(machine.Install(WithSettings(Upgrade().FailingStop())).status, 1);
  EXPECT_EQ(machine.Snapshot(), before);
}

// The file calls are shared out among several tests, which run side by side. Each fails one of them in an
// installer forked from this process.
constexpr int kShares = 6;
class FailingFileCall : public InAProcessOfItsOwn, public testing::WithParamInterface<int> {};

TEST_P(FailingFileCall, LeavesTheOldVersionOrTheNewOne) {
  TestMachine machine;
  PutOldVersion(machine);
  machine.Write(WithSettings(Upgrade()));
  const int calls = machine.Run(TestMachine::kBundle, {.forked = true}).fileCalls;
  const std::vector<std::string> upgraded = machine.List("App");

  int failedRuns = 0;
  for (int call = 1 + GetParam(); call <= calls; call += kShares) {
    machine.Remove("App");
    machine.Remove("Install Log");
    PutOldVersion(machine);
    const auto before = machine.Snapshot();
    const RunResult run = machine.Run(TestMachine::kBundle, {.failFileCall = call, .failWith = dskFulErr});
    SCOPED_TRACE("call " + std::to_string(call) + ": " + run.errors);
    ASSERT_LE(run.status, 1);
    if (run.status == 1) {
      ++failedRuns;
      ASSERT_THAT(run.errors, Not(IsEmpty()));
      ASSERT_EQ(machine.Snapshot(), before);
      continue;
    }
    ASSERT_EQ(machine.List("App"), upgraded);
    for (const char* path : {"App/en/Strings", "App/de/Strings", "App/Tool", "App/locked", "App/link"}) {
      ASSERT_EQ(machine.Read(path), "new") << path;
    }
  }
  EXPECT_GT(failedRuns, 0);
}

INSTANTIATE_TEST_SUITE_P(Upgrade, FailingFileCall, testing::Range(0, kShares));

// The disk is seen by this process and its children alone. An old file cannot leave it for the temporary
// folder, so it waits in its own folder under a hidden name.
TEST(Rollback, DiskThatReallyFillsUpKeepsTheOldFiles) {
  TestMachine machine;
  machine.PutFolder("App");
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("small", machine.Path("App").c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "This user cannot make a small disk.";
  }
  const ScopeExit unmount([&] { umount2(machine.Path("App").c_str(), MNT_DETACH); });
  machine.Put("App/first", "old");
  machine.Put("App/second", "old");
  const auto before = machine.Snapshot();

  const Archive archive = Archive().File("App/first", "new").File("App/second", std::string(2 << 20, 'x'));
  EXPECT_THAT(machine.Install(archive), FailedWith("The disk became full while “second”"));
  EXPECT_EQ(machine.Snapshot(), before);
  EXPECT_THAT(machine.Install(Archive().File("App/first", "new")), Succeeded());
  EXPECT_THAT(machine.List("App"), ElementsAre("first", "second"));
}

// Here the whole machine is a disk of its own, so that the old files wait in its temporary folder.
TEST(Rollback, DiskThatFillsUpHalfWayThroughAnUpgradeKeepsTheInstalledVersion) {
  TestMachine machine;
  const std::string disk = machine.root();
  // Room for the bundle, and a few megabytes more.
  const std::string size =
      "size=" + std::to_string(std::filesystem::file_size(BuildFolder() / "Installer") + (8 << 20));
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("small", disk.c_str(), "tmpfs", 0, size.c_str()) != 0) {
    GTEST_SKIP() << "This user cannot make a small disk.";
  }
  const ScopeExit unmount([&] { umount2(disk.c_str(), MNT_DETACH); });
  machine.PutFolder(TestMachine::kHome);
  ASSERT_THAT(
      machine.Install(Archive().File("App/first", "1").File("App/second", "1").File("App/third", "1")),
      Succeeded());
  const auto before = machine.Snapshot();
  // Someone else fills it up while the upgrade runs, until 1 MB is left.
  const auto fill =
      "head -c $(($(df --output=avail -B1 \"$QUENNELBRY_ROOT\" | tail -1) - 1048576)) /dev/zero "
      ">\"$QUENNELBRY_ROOT/filler\"";
  const Archive upgrade =
      Archive().File("App/first", "2").Script(fill).File("App/second", Noise(2 << 20)).File("App/third", "2");
  EXPECT_THAT(machine.Install(upgrade), FailedWith("The disk became full while “second”"));
  machine.Remove("filler");
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST(Rollback, SparesWhatOthersPutInItsFolders) {
  TestMachine machine;
  machine.Install(Archive().File("App/ours").Script(": >\"$QUENNELBRY_ROOT/App/theirs\"").FailingStop());
  EXPECT_THAT(machine.List("App"), ElementsAre("theirs"));
}

TEST(Rollback, OldFileThatAKilledRunLeftAsideSurvivesLaterRuns) {
  TestMachine machine({{"App/file", "old"}});
  // The script's shell is the installer's own child.
  EXPECT_EQ(machine.Install(Archive().File("App/file", "new").Script("kill -KILL $PPID")).status,
            128 + SIGKILL);

  EXPECT_THAT(machine.Install(Archive().File("App/file", "newer")), Succeeded());
  EXPECT_EQ(machine.Install(Archive().File("App/file", "newest").FailingStop()).status, 1);
  EXPECT_EQ(machine.Read("App/file"), "newer");
  EXPECT_EQ(
      std::ranges::count(machine.List(), "old", [&](const std::string& path) { return machine.Read(path); }),
      1);
}

// An upgrade of many files, each of which can be told from the others and from its other version.
constexpr int kManyFiles = 100;
constexpr size_t kManyFileSize = 4 << 10;

std::string ManyName(int file) { return "App/" + std::to_string(1000 + file); }  // in catalog order
std::string ManyContents(std::string_view version, int file) {
  return std::string(version) + ' ' + std::to_string(file) + Noise(kManyFileSize, file);
}

Archive Many(std::string_view version, bool stored = false) {
  Archive archive;
  for (int file = 0; file < kManyFiles; ++file) {
    archive.File(ManyName(file), ManyContents(version, file));
    if (stored) archive.Stored();
  }
  return archive;
}

// The old version is installed, and the new one is ready to go.
void PrepareUpgrade(TestMachine& machine) {
  ASSERT_THAT(machine.Install(Many("old", /*stored=*/true)), Succeeded());
  machine.Write(Many("new"));
}

// Signals the installer from outside once the condition holds.
RunResult SignalWhen(TestMachine& machine, int signal, const std::function<bool()>& condition) {
  RunningInstaller installer = machine.Start(TestMachine::kBundle);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  kill(installer.pid(), signal);
  return installer.Wait();
}

RunResult SignalHalfWay(TestMachine& machine, int signal, int file) {
  return SignalWhen(machine, signal,
                    [&] { return machine.Read(ManyName(file)) == ManyContents("new", file); });
}

// Between two files, and in the middle of one.
TEST(Rollback, TerminationHalfWayGivesAMessageAndPutsTheOldFilesBack) {
  {
    TestMachine machine;
    PrepareUpgrade(machine);
    const auto before = machine.Snapshot();
    EXPECT_THAT(SignalHalfWay(machine, SIGTERM, 10), FailedWith("stopped before it had finished"))
        << "Was the run over before the signal came?";
    EXPECT_EQ(machine.Snapshot(), before);
  }
  TestMachine machine({{"App/first", "old"}, {"App/large", "old"}});
  std::string large;
  for (int64_t line = 0; large.size() < (32 << 20); ++line) {
    large += std::to_string(line * line % 10007) + '\n';
  }
  machine.Write(Archive().File("App/first", "new").File("App/large", large).Stored());
  const auto before = machine.Snapshot();
  const auto isHalfWritten = [&] {
    std::error_code missing;
    const uintmax_t size = std::filesystem::file_size(machine.Path("App/large"), missing);
    return !missing && size > 3 && size < large.size();
  };
  EXPECT_THAT(SignalWhen(machine, SIGTERM, isHalfWritten), FailedWith("stopped before it had finished"))
      << "Was the run over before the signal came?";
  EXPECT_EQ(machine.Snapshot(), before);
}

// Each old file is at its place or in the temporary folder, once, and later runs leave it there. What lies at
// its place then may be a new file that was cut short.
TEST(Rollback, KillHalfWayLeavesEachOldFileAtItsPlaceOrAside) {
  for (const int file : {0, kManyFiles / 2, kManyFiles - 1}) {
    SCOPED_TRACE("killed after file " + std::to_string(file));
    TestMachine machine;
    PrepareUpgrade(machine);
    ASSERT_EQ(SignalHalfWay(machine, SIGKILL, file).status, 128 + SIGKILL);

    std::map<std::string, std::vector<std::string>> aside;  // the paths of each old file's contents
    for (const std::string& path : machine.List()) {
      const std::string contents = machine.Read(path);
      if (contents.starts_with("old ")) aside[contents].push_back(path);
    }
    for (int other = 0; other < kManyFiles; ++other) {
      const std::string old = ManyContents("old", other), placed = machine.Read(ManyName(other));
      const std::vector<std::string>& copies = aside[old];
      // Once the new file is whole, the run may have got as far as deleting the old one.
      const bool isWhole = placed == ManyContents("new", other);
      ASSERT_TRUE(copies.size() == 1 || (copies.empty() && isWhole)) << other << " is lost or doubled";
      if (copies.empty()) continue;
      ASSERT_TRUE(placed == old ? copies[0] == ManyName(other)
                                : copies[0].starts_with(host::kTemporaryFolderPrefix))
          << copies[0];
    }

    EXPECT_THAT(machine.Install(Many("new")), Succeeded());
    EXPECT_EQ(machine.Install(Many("new").FailingStop()).status, 1);
    for (const auto& [old, paths] : aside) {
      if (!paths.empty() && !paths[0].starts_with("App/")) {
        EXPECT_EQ(machine.Read(paths[0]), old) << paths[0];
      }
    }
  }
}

TEST(Rollback, StopIsConfirmedFirstAndLeadsBackToAScreenThatCanInstall) {
  TestMachine machine({{"App/file", "old"}});
  const auto before = machine.Snapshot("App");
  Archive archive;
  archive.File("App/file", "new")
      .File("App/added")
      .Find("go on")
      .ID(1)
      .Flag(ActionFlag::kReportFailure, false);
  archive.Script("sleep 0.2").GoTo(1).IfFailed(1);  // slowly, or it would be taken for an endless loop
  machine.Write(Bundle(archive).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.WaitUntil([&] { return machine.Exists("App/added"); });
  user.Screenshot("progress");
  user.Click("Stop");
  user.WaitFor("Continue");
  user.Screenshot("stop-question");
  user.Click("Continue");
  EXPECT_EQ(machine.Read("App/file"), "new");
  user.WaitFor("Stop");  // the loop never rests, so the click must come in the middle of its work
  user.Click("Stop");
  user.WaitFor("Continue");
  user.Click("Stop");
  user.WaitFor("Easy Install");
  EXPECT_EQ(machine.Snapshot("App"), before);

  machine.Put("go on", "");
  user.Click("Install");
  user.Click("Quit");
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_EQ(machine.Read("App/file"), "new");
}

TEST(Rollback, ActionThatDeletesOurSecondFileOfANameLeavesNoTraceOfTheFirst) {
  TestMachine machine({{"App/file", "old"}});
  const auto before = machine.Snapshot();
  machine.Install(Archive().File("App/file", "1").File("App/file", "2").Delete("App/file").FailingStop());
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST(MovedItems, FolderStaysAlsoWhenItHoldsNothing) {
  TestMachine machine({{"App/file", "old"}});
  ASSERT_THAT(machine.Install(Bundle(Archive().File("App/new")).Set(PrefBit::kCreateMovedItemsFolder)),
              Succeeded());
  EXPECT_THAT(machine.List(), Contains(EndsWith("QARN Moved Items")));
  ASSERT_THAT(machine.Install(Archive().Move("App/file", MoveCode::kMovedItems)), Succeeded());
  EXPECT_THAT(machine.List(), Contains(EndsWith("QARN Moved Items/file")));
}

TEST(MovedItems, ThatCannotBeDeletedGoToTheTrashUnderAFreeName) {
  TestMachine machine;
  gCandidateHdl = {{.vRefNum = machine.Folder().vRefNum}};  // not those of an earlier run's machine
  for (const char* contents : {"first", "second"}) {
    machine.Put("file", contents);
    ASSERT_EQ(MoveItemAside(machine.Spec("file")), noErr);
    host::FailFileCall(1, afpAccessDenied);
    DeleteMovedFiles();
  }
  const std::string trash = std::string(TestMachine::kHome) + "/.local/share/Trash/files/";
  EXPECT_EQ(machine.Read(trash + "file") + machine.Read(trash + "file0"), "firstsecond");
}

// Knows where the file that it was to fill was made.
class RecordingSource : public ContentSource {
 public:
  OSErr Fill(const FSSpec& file, WantedForks) override {
    made = file;
    return noErr;
  }
  FSSpec made;
};

// A merge's file in the temporary folder is gone once it has served, and a user's item moved aside later may
// take its name there.
TEST(Rollback, PutsBackAUsersItemThatTookTheNameOfAMergesFile) {
  Archive archive;
  archive.File("App/Tool", "head ").ID(1).File("Patch", "tail").MergeInto(1);
  OpenedInstaller installer{Bundle(archive)};
  ASSERT_EQ(installer.LoadArchive(), noErr);
  installer.Put("App/Tool", "head ");
  int target = -1;
  int patch = -1;
  for (int i = 0; i < gnFiles; ++i) {
    if (gfFiles[i].IsFile() && gfFiles[i].uniqueID == 1) target = i;
    if (gfFiles[i].IsFile() && gfFiles[i].locationKind == LocationKind::kMerge) patch = i;
  }
  ASSERT_GE(target, 0);
  ASSERT_GE(patch, 0);
  gfFiles[target].flags.Set(ItemFlag::kInstalled);
  gfFiles[target].SetInstalledFolder(installer.Folder("App"));

  FileItemRec item = gfFiles[patch];
  FileJob job = {.item = item, .index = patch, .folder = installer.Folder("App")};
  RecordingSource source;
  ASSERT_EQ(InstallFile(job, source), noErr);
  const std::string name = "User/" + source.made.name.str();
  installer.Put(name, "precious");
  ASSERT_EQ(MoveItemAside(installer.Spec(name)), noErr);

  TakeBackChanges(TakeBack::kFailedRun);
  EXPECT_EQ(installer.Read(name), "precious");
}

}  // namespace
