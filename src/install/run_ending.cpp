/*
 * Ends a run in one of two ways: KeepChanges makes its changes final, TakeBackChanges undoes them
 * through the journal. Both first deal with the shadow and used-up files, and finish the folder
 * modes last. The other functions touch up folder dates and package check marks, and show the
 * failure dialog.
 */
#include "install/run_ending.h"

#include <algorithm>

#include "archive/catalog.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "install/file_installer.h"
#include "install/moved_items.h"
#include "install/permissions.h"
#include "install/rollback.h"
#include "install/run_flags.h"
#include "install/shadow_files.h"
#include "platform/core/clock.h"
#include "platform/files/catalog.h"
#include "platform/files/volumes.h"
#include "screens/destination.h"
#include "shell/install_log.h"
#include "shell/settings.h"

namespace {

constexpr ResID kAccessDeniedDialog = 1005;
constexpr ResID kFailureDialog = 1006;
constexpr int kFailureTextItem = 3;

}  // namespace

OSErr KeepChanges() {
  KillShadowFilesHandle();
  DeleteUsedUpFiles();  // one that was given up would stay, and keep its temporary folder from going
  // Flushing comes before the journal is emptied and the replaced items are deleted, so a disk
  // error here still leaves everything needed for a rollback.
  for (const VRefNum volume : VolumesWithMovedItems()) {
    if (OSErr err = FlushVol(volume)) return GenericReadUser(msg::kDiskError, err);
  }
  CloseLogFile(msg::kLogFinished);
  CommitRun();
  DeleteMovedFiles();
  FinishFolderModes();
  return noErr;
}

void TakeBackChanges(TakeBack extent) {
  KillShadowFilesHandle();
  DeleteUsedUpFiles();
  DiscardLogFile();  // first, since it may lie in a folder that is to go
  DeleteInstalledFiles(extent);
  FinishFolderModes();  // of those that hold what is not ours
}

void FixExistingFolders() {
  const MacDate now = GetDateTime();
  for (const FileItemRec& item : gfFiles) {
    // Only folders that this run has installed into and that existed before it.
    if (!item.IsFolder() || !item.flags.Has(ItemFlag::kInstalled) || item.FolderIsNew()) continue;
    PBSetCatInfoSync(ItemIn(item.installedFolder(), {}), {.modificationDate = now});
  }
}

void ResetPackages() {
  if (gEasyInstall) return;
  bool parentIsList = false;
  for (PackageRec& package : gPackages) {
    const bool isList = package.disclosure == Disclosure::kListWithNested;
    // Nested packages follow the last one at level 0, so those under a list are reset with it. A
    // partly checked list becomes on; everything else that is reset becomes off.
    if (package.level == 0) parentIsList = isList;
    if (!isList && !parentIsList) continue;
    package.checkState =
        isList && package.checkState == CheckState::kPartly ? CheckState::kOn : CheckState::kOff;
  }
}

void ShowInstallFailure(OSErr result) {
  const PortKeeper port;
  DialogRef dialog =
      SetupDialog(result == afpAccessDenied ? kAccessDeniedDialog : kFailureDialog, Placement::kCentered);
  if (!dialog) return;
  if (gInstallType.installKind == InstallKind::kOtherWording) {
    SetDIText(dialog, kFailureTextItem, GetMessage(msg::kRemoveFailed));
  }
  SetDialogDefaultItem(dialog, kStdOkItemIndex);
  RunDialog(dialog, {kStdOkItemIndex});
  ParamText();
}
