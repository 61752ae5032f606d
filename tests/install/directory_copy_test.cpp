/*
 * Copies and deletes files and folders on a TestMachine that each test fills for itself, then
 * compares what stands there afterwards. Equal snapshots show that a copy matches its source or
 * that refused calls changed nothing. The tests of failing calls steer the host's file calls
 * through host::FailFileCall and read host::FileCallCount, which counts from the latest
 * FailFileCall. That setting, the file size limit, the signal handling and gAbortErr belong to the
 * whole process, so they have to be put back.
 */
#include "install/directory_copy.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "install/directory_delete.h"
#include "install/fork_copy.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "platform/files/host_faults.h"
#include "screens/progress.h"
#include "support/test_machine.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const std::string kLongName = "A name of more than thirty-one characters, é included";

TEST(DirectoryCopy, TheCopyHasTheForksNamesAttributesAndLinksOfTheSource) {
  TestMachine machine(
      {{"from/App/large", std::string(500001, 'x')}, {"from/App/empty", ""}, {"outside/file", "x"}});
  machine.Put("from/App/" + kLongName + "/" + kLongName, "long");
  machine.PutResourceFork("from/App/empty", AsBytes("fork"));
  // Read from from/App, this leads to the folder outside at the top. A copy that followed it would
  // hold outside/file where the link should stand.
  machine.PutLink("from/App/link", "../../outside");
  const FSSpec large = machine.Spec("from/App/large");
  PBSetCatInfoSync(large, {.finderInfo = FInfo{"TEXT"_os, "ours"_os}, .modificationDate = kArchiveDate});
  FSSetPermissions(large, {.userID = 1234, .groupID = 1234, .mode = 0440});
  FSSetMode(machine.Spec("from/App/" + kLongName), 0750);
  HSetFLock(large);
  for (const std::string& path : machine.List("from")) {
    PBSetCatInfoSync(machine.Spec("from/" + path), {.creationDate = kArchiveDate});
  }
  const auto source = machine.Snapshot("from");
  // Set after the snapshot was taken, so the copy has to match the source as it was without this
  // flag.
  FSpSetFinderFlag(large, kHasBeenInited);

  EXPECT_EQ(FSpDirectoryCopy(machine.Spec("from/App"), machine.Folder("to")), noErr);
  EXPECT_EQ(machine.Snapshot("to"), source);
  EXPECT_TRUE(machine.Info("to/App/large").isLocked);
}

TEST(DirectoryCopy, TakesACopyNameAndLeavesOutWhatTheFilterRejects) {
  TestMachine machine({{"App/no/file", ""}, {"App/yes", ""}});
  // Turning down a folder leaves out its contents too: no/file does not appear in the copy.
  const auto filter = [](const FSSpec& item, bool) { return item.name != "no"; };
  EXPECT_EQ(FSpDirectoryCopy(machine.Spec("App"), machine.Folder(), {.copyName = "Copy", .filter = filter}),
            noErr);
  EXPECT_THAT(machine.List("Copy"), ElementsAre("yes"));
}

TEST(DirectoryCopy, RefusesWhatCannotBeCopiedAndTouchesNothing) {
  TestMachine machine(
      {{"App/in/file", ""}, {"to/App/file", ""}, {"App/" + kLongName, "new"}, {"to/" + kLongName, "old"}});
  const auto before = machine.Snapshot();
  EXPECT_EQ(FSpDirectoryCopy(machine.Spec("App"), machine.Folder("App/in")), badMovErr);
  EXPECT_EQ(FSpDirectoryCopy(machine.Spec("App"), machine.Folder("to")), dupFNErr);
  EXPECT_EQ(FSpDirectoryCopy(machine.Spec("App/in/file"), machine.Folder("to")), dirNFErr);
  EXPECT_EQ(FSpFileCopy(machine.Spec("App/" + kLongName), machine.Folder("to")), dupFNErr);
  EXPECT_EQ(machine.Snapshot(), before);

  // Opening a pipe to read waits for a writer, and there is none, so a copy that opened it like a
  // file would hang.
  ASSERT_EQ(mkfifo(machine.Path("pipe").c_str(), 0600), 0);
  EXPECT_NE(FSpFileCopy(machine.Spec("pipe"), machine.Folder("to")), noErr);
}

TEST(FileCopy, WhicheverCallFailsTheCopyIsWholeOrAbsent) {
  TestMachine machine({{"file", "data"}});
  machine.PutResourceFork("file", AsBytes("fork"));
  const FSSpec file = machine.Spec("file");
  const FolderID to = machine.Folder("to");
  // Round n lets the nth file call fail. The calls counted so far plus one extend the loop: a copy
  // that stops at call 1 raises calls to at least 2. It ends when a copy succeeds with fewer than
  // n calls. A call may also fail without failing the copy, which must then be whole.
  for (int call = 1, calls = 1; call <= calls; ++call) {
    host::FailFileCall(call);
    const OSErr err = FSpFileCopy(file, to);
    calls = std::max(calls, host::FileCallCount() + 1);
    const bool failedOne = host::FileCallCount() >= call;
    host::FailFileCall(0);
    if (err != noErr) {
      ASSERT_THAT(machine.List("to"), IsEmpty()) << call;
      continue;
    }
    EXPECT_EQ(machine.Read("to/file") + machine.ReadResourceFork("to/file"), "datafork") << call;
    // The next round would otherwise be refused with dupFNErr.
    HDelete(ItemIn(to, "file"));
    if (!failedOne) break;
  }
}

TEST(ForkCopy, CountsNoMoreProgressThanItsBoundAndFailsWhenTheSourceEndsEarly) {
  TestMachine machine({{"file", std::string(300000, 'x')}, {"copy", ""}});
  const ScopedFork source(*FSpOpenDF(machine.Spec("file"), fsRdPerm));
  ResetProgress(1000000);
  EXPECT_EQ(copyBytes({.source = source, .length = 300000, .progressBound = 250000}), noErr);
  EXPECT_EQ(gProgressCurrent, 250000);
  // One byte more than the file has. The copy existed before the call and is removed when it
  // fails.
  EXPECT_EQ(MyFSpFileCopy(machine.Spec("file"), machine.Spec("copy"), 300001, 0), eofErr);
  EXPECT_FALSE(machine.Exists("copy"));
}

// The file calls that a copy makes before it fails show whether it has read or written anything.
TEST(FileCopy, AFileThatTheDiskHasNoRoomForFailsBeforeAnyOfItIsCopied) {
  TestMachine machine({{"small", "x"}, {"large", std::string(1 << 20, 'x')}});
  host::FailFileCall(0);
  ASSERT_EQ(FSpFileCopy(machine.Spec("small"), machine.Folder("to")), noErr);
  const int callsOfAWholeCopy = host::FileCallCount();

  // So the host would answer a disk that is full beyond the first 64 KB.
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit usual = limit;
  limit.rlim_cur = 64 << 10;
  // By default this signal ends the process when a write passes the limit; ignored, the write
  // fails with an error instead.
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  host::FailFileCall(0);
  const OSErr err = FSpFileCopy(machine.Spec("large"), machine.Folder("to"));
  const int callsOfAFailedCopy = host::FileCallCount();
  // The limit goes back first, so that the signal cannot strike in between.
  setrlimit(RLIMIT_FSIZE, &usual);
  std::signal(SIGXFSZ, signal);

  EXPECT_EQ(err, dskFulErr);
  EXPECT_LT(callsOfAFailedCopy, callsOfAWholeCopy);
  EXPECT_THAT(machine.List("to"), ElementsAre("small"));
}

TEST(DeleteDirectory, TakesLockedItemsAndLinksButNotWhatLinksLeadTo) {
  TestMachine machine({{"App/locked/file", ""}, {"outside/file", ""}, {"Volumes/Disk/file", ""}});
  machine.PutLink("App/link", "../outside");
  HSetFLock(machine.Spec("App/locked/file"));
  HSetFLock(machine.Spec("App/locked"));
  EXPECT_EQ(DeleteDirectory(machine.Spec("App/link")), dirNFErr);
  // A disk is not deleted as a folder would be, and its contents stay.
  EXPECT_EQ(DeleteDirectory(ItemIn(machine.Folder("Volumes/Disk"), {})), fBsyErr);
  EXPECT_EQ(DeleteDirectory(machine.Spec("App")), noErr);
  EXPECT_FALSE(machine.Exists("App"));
  EXPECT_TRUE(machine.Exists("outside/file") && machine.Exists("Volumes/Disk/file"));
}

TEST(DeleteDirectory, AStopEndsItUnlessItIsCleanUp) {
  TestMachine machine({{"App/a", ""}, {"App/b", ""}});
  const ScopedValue stopped(gAbortErr, kUserStopped);  // for this test's run alone
  EXPECT_EQ(DeleteDirectory(machine.Spec("App")), kUserStopped);
  // The stop was noticed after the first item had gone, so a is missing and b remains for the
  // clean-up, which pays the stop no heed.
  EXPECT_THAT(machine.List("App"), ElementsAre("b"));
  EXPECT_EQ(DeleteDirectory(machine.Spec("App"), Deletion::kCleanUp), noErr);
}

}  // namespace
