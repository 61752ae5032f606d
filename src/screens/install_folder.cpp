/*
 * Settles the install folder's name once and keeps it in a global. The message text has
 * precedence; after it comes the first qualifying folder in `gfFiles`, by its friendly name if it
 * has one. With neither, the name stays empty and a later call searches again.
 */
#include "screens/install_folder.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/requirements.h"
#include "common/messages.h"
#include "platform/files/finder_info.h"

Str255 gInstallFolderName;

namespace {

bool IsInstallFolder(const FileItemRec& item) {
  return item.IsFolder() && item.depth == 0 && item.locationKind == LocationKind::kInstallFolder &&
         ValidFile4Install(item) && !(item.finderFlags & kHasBundle) &&
         !item.HasOption(FileOption::kFolderNotCreated);
}

}  // namespace

void GetInstallFolderName() {
  if (gInstallFolderName.empty()) gInstallFolderName = GetMessage(msg::kInstallFolderName);
  if (!gInstallFolderName.empty()) return;
  const auto folder = std::ranges::find_if(gfFiles, IsInstallFolder);
  if (folder == gfFiles.end()) return;
  gInstallFolderName = HasFriendlySlot(*folder) ? gFriendlyHdl[folder->friendlyIndex] : Str255(folder->name);
}
