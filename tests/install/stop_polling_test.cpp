#include "install/stop_polling.h"

#include <gmock/gmock.h>

#include "archive/catalog.h"
#include "common/paths.h"
#include "install/file_installer.h"
#include "platform/core/clock.h"
#include "platform/core/scope_exit.h"
#include "shell/event_suite.h"
#include "support/loaded_catalog.h"
#include "support/opened_installer.h"
#include "support/user_driver.h"

namespace {

using testing::ElementsAre;

// A stop that a parent asks for stands here for any stop: it needs no click, and is looked for last.
TEST(StopPolling, LooksOnceAnIntervalAndAStopHoldsForTheRestOfTheRun) {
  TestMachine machine;
  ASSERT_EQ(LoadCatalog(Archive().File("App/file")), noErr);
  std::vector<OSErr> seen;
  UserDriver user([&] {
    gAbortErr = noErr;
    gReceivedAbortEvent = true;
    gNextTime = TickCount() + 60 * kTicksPerSecond;
    seen.push_back(GiveProgressTime());
    gNextTime = 0;
    seen.push_back(GiveProgressTime());
    gReceivedAbortEvent = false;
    seen.push_back(GiveProgressTime());
    seen.push_back(gNextTime == 0 ? noErr : paramErr);  // so the next call looks again at once

    // A loop that looks on its own schedule is told of the stop, and keeps it to itself.
    gAbortErr = noErr;
    gReceivedAbortEvent = true;
    seen.push_back(MyProgressAbort() ? kUserStopped : noErr);
    seen.push_back(gAbortErr);
    // The same on the schedule of the others.
    gNextTime = TickCount() + 60 * kTicksPerSecond;
    seen.push_back(PollForStop());
    gNextTime = 0;
    seen.push_back(PollForStop());
    seen.push_back(gAbortErr);

    const int32_t files = std::exchange(gnFiles, 0);
    gAbortErr = noErr;
    gReceivedAbortEvent = true;
    seen.push_back(MyProgressAbort() ? kUserStopped : noErr);
    gnFiles = files;
    gReceivedAbortEvent = false;
  });
  user.Finish();
  EXPECT_THAT(seen, ElementsAre(noErr, kUserStopped, kUserStopped, noErr, kUserStopped, noErr, noErr,
                                kUserStopped, noErr, noErr));
}

class EmptySource : public ContentSource {
 public:
  OSErr Fill(const FSSpec&, WantedForks) override { return noErr; }
};

// A merge whose target has gone fails as it is finished; a stop that waits then is what the run ends with.
TEST(StopPolling, IsLookedForWhateverTheFinishingOfAFileGave) {
  OpenedInstaller installer{Bundle(Archive().File("App/Tool").ID(1).File("Patch").MergeInto(1))};
  ASSERT_EQ(installer.LoadArchive(), noErr);
  installer.PutFolder("App");
  FileItemRec& target = gfFiles[UniqueID2Index(1)];
  target.flags.Set(ItemFlag::kInstalled);
  target.SetInstalledFolder(installer.Folder("App"));

  const auto install = [&] {
    const int merge = gnFiles - 1;
    FileItemRec item = gfFiles[merge];
    FileJob job = {.item = item, .index = merge, .folder = installer.Folder("App")};
    EmptySource source;
    return InstallFile(job, source);
  };
  EXPECT_EQ(install(), fnfErr);
  const ScopedValue stop(gReceivedAbortEvent, true);
  EXPECT_EQ(install(), kUserStopped);
}

}  // namespace
