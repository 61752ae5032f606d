/*
 * Runs whole installs whose archive updates a file already on the machine, then checks its
 * contents, its mode and what else is left. UpdateOf builds the archive and WithUpdater adds the
 * plug-in that applies it, so an archive passed without WithUpdater is the case of a missing
 * plug-in. Where nothing may change, a snapshot taken before the run is compared with one taken
 * after it.
 */
#include "archive/selection.h"
#include "install/support.h"
#include "support/folders.h"

namespace {

// An update file names its target by the action that has found it.
Archive UpdateOf(std::string_view path, std::string_view update, bool mustSucceed = true) {
  Archive archive;
  archive.Find(path).ID(1).File("update", update).Type(kUpdateFileType, kUpdateFileCreator);
  archive.Option(FileOption::kReportUpdateFailure, mustSucceed).At(int(LocationKind::kMergeInInstallFolder));
  // This must equal the ID given to the found file above, as it is what ties the update to its
  // target.
  return archive.With([](FileItemRec& item) { item.linkedID = 1; });
}

Bundle WithUpdater(const Archive& archive) {
  return Bundle(archive).Copy("Resources/Updater_XCMD.bundle", BuildFolder() / "plug-ins/Updater.bundle");
}

class Updater : public testing::Test {
 protected:
  // 0751 differs from usual defaults such as 0644 and 0755, so a file made anew without the old
  // mode would be noticed.
  Updater() { FSSetMode(machine.Spec("Tool"), 0751); }

  TestMachine machine{{"Tool", "version 1"}};
};

TEST_F(Updater, UpdatedFileKeepsItsMode) {
  ASSERT_THAT(machine.Install(WithUpdater(UpdateOf("Tool", "version 2"))), Succeeded());
  EXPECT_EQ(machine.Read("Tool"), "version 2");
  EXPECT_EQ(ModeOf(machine, "Tool"), 0751);
  EXPECT_FALSE(machine.Exists("update"));
}

TEST_F(Updater, FailedRunBringsTheOldFileBack) {
  PBSetCatInfoSync(machine.Spec("Tool"), {.finderInfo = FInfo{"APPL"_os}, .creationDate = kArchiveDate});
  const auto before = machine.Snapshot();
  const Archive archive =
      UpdateOf("Tool", "version 2").Script("cat \"$QUENNELBRY_ROOT/Tool\" >&2").FailingStop();
  // The script prints the file before the stop, so "version 2" among the errors proves that the
  // update had been made and was then undone.
  EXPECT_THAT(machine.Install(WithUpdater(archive)), FailedWith("version 2"));
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST_F(Updater, FailureCountsOnlyWhereTheEntrySaysSo) {
  const auto before = machine.Snapshot();
  EXPECT_THAT(machine.Install(WithUpdater(UpdateOf("Tool", "fail", false))), Succeeded());
  // The entry after the failing one must leave nothing behind either, as the snapshot below covers
  // all three runs.
  EXPECT_THAT(machine.Install(WithUpdater(UpdateOf("Tool", "fail").File("next"))),
              FailedWith("Could not update"));
  EXPECT_THAT(machine.Install(UpdateOf("Tool", "no plug-in")), FailedWith("-192"));
  EXPECT_EQ(machine.Snapshot(), before);
}

// It is made afresh in the temporary folder, where nothing has its name.
TEST_F(Updater, ThatOnlyReplacesIsPassedOver) {
  const Archive archive = UpdateOf("Tool", "version 2").Replace(ReplaceRule::kOnlyExistingIfNewer);
  ASSERT_THAT(machine.Install(WithUpdater(archive)), Succeeded());
  EXPECT_EQ(machine.Read("Tool"), "version 1");
}

TEST_F(Updater, NeverWorksThroughASymbolicLink) {
  machine.PutLink("Link", "Tool");
  const auto before = machine.Snapshot();
  EXPECT_THAT(machine.Install(WithUpdater(UpdateOf("Link", "version 2"))), FailedWith("Could not update"));
  EXPECT_EQ(machine.Snapshot(), before);
}

}  // namespace
