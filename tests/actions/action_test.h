// Runs actions by themselves, in the folder "work" of a test machine, so that a test sees their result codes.
#pragma once

#include <gmock/gmock.h>

#include "actions/action_entries.h"
#include "archive/variables.h"
#include "common/results.h"
#include "install/action_driver.h"
#include "install/moved_items.h"
#include "install/rollback.h"
#include "install/stop_polling.h"
#include "platform/core/property_list.h"
#include "screens/candidate_volumes.h"
#include "support/loaded_catalog.h"
#include "support/opened_installer.h"
#include "support/user_driver.h"

class ActionTest : public testing::Test {
 protected:
  ActionTest() = default;
  explicit ActionTest(const Bundle& bundle) : machine{bundle} {}

  void SetUp() override {
    gAbortErr = noErr;  // as at the start of an install run: an earlier test may have stopped its own
    machine.PutFolder("work");
    LoadVariables({{"V", "unset"}});
  }

  void Load(const Archive& archive) {
    EXPECT_EQ(LoadCatalog(archive), noErr);
    GatherVolumes(GatherPass::kFirst);
  }

  // The archive holds nothing but actions. The result is the last one's. They run where the programs of user
  // drivers run, since Qt is theirs: an alias gets its icon through it, and once it has started any action
  // serves its windows while it works.
  OSErr Run(const Archive& archive, std::string_view folder = "work") {
    OSErr err = noErr;
    OnProgramsThread([&] {
      Load(archive);
      for (int index = 0; index < gnFiles; ++index) {
        err = ProcessActionItem(gfFiles[index], index, machine.Folder(folder)).error;
      }
      CommitRun();
      DeleteMovedFiles();
    });
    return err;
  }

  // Every file below the folder, as "path=contents".
  std::vector<std::string> Files(const std::string& folder) const {
    std::vector<std::string> files;
    for (const std::string& path : machine.List(folder)) {
      const std::string whole = folder + "/" + path;
      if (!machine.Info(whole).isFolder) files.push_back(path + "=" + machine.Read(whole));
    }
    return files;
  }

  void SetType(std::string_view path, OSType type, OSType creator, uint16_t flags = 0) {
    ASSERT_EQ(PBSetCatInfoSync(machine.Spec(path), {.finderInfo = FInfo{type, creator, flags}}), noErr);
  }
  void SetDate(std::string_view path, MacDate date) {
    ASSERT_EQ(PBSetCatInfoSync(machine.Spec(path), {.creationDate = date, .modificationDate = date}), noErr);
  }

  static std::string V() { return std::string(GetVariable("V").text()); }

  OpenedInstaller machine{Bundle()};
};
