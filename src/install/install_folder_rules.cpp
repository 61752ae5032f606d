#include "install/install_folder_rules.h"

#include <algorithm>

#include "archive/catalog.h"
#include "common/resource_files.h"
#include "common/unicode_text.h"
#include "install/file_installer.h"
#include "install/folder_creation.h"
#include "install/long_names.h"
#include "install/rollback.h"
#include "install/run_flags.h"
#include "platform/core/text_utils.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "screens/destination.h"
#include "screens/install_folder.h"
#include "shell/install_log.h"

namespace {

// Not writable by all: in a shared place anyone could otherwise change what the product runs.
constexpr uint32_t kMagicFolderMode = 0775;

bool HasMagicFolder() {
  return !gInstallFolderName.empty() && gInstallFolderName.size() <= Str31::capacity() &&
         MyGet1Resource("STR#"_os, msg::kInstallFolderName.list);
}

Result<FSSpec> MagicFolderIn(FolderID parent) {
  return UnicodeItemIn(parent, MyCFStringCreateWithBytes(gInstallFolderName));
}

// The destination's own place, when it is named like that item.
std::optional<FSSpec> DestinationNamedLike(const Result<FSSpec>& item, TextMatch match) {
  const Result<CatInfo> destination = PBGetCatInfoSync(ChosenDestination());
  if (!item || !destination || !EqualString(destination->spec.name, item->name, match)) {
    return std::nullopt;
  }
  return destination->spec;
}

}  // namespace

void CheckMagicFolder() {
  if (!HasMagicFolder()) return;
  // A folder that cannot be made leaves the destination as it was, and the run goes on there.
  const Result<FSSpec> place = MagicFolderIn(ChosenDestination());
  if (!place || DestinationNamedLike(place, TextMatch::kIgnoreCase)) return;

  FileItemRec entry = {.name = place->name.view(),
                       .isFolder = kFolderMark,
                       .friendlyIndex = kNoFriendlyName,
                       .unixMode = kMagicFolderMode << kPermissionsShift};
  const size_t journalEnd = JournalEnd();
  const Result<FoundFolder> folder = CreateDirectoryErr(entry, ChosenDestination());
  if (!folder) return;
  // A failed run takes back only what its entries have made; the folder goes only with a run called off.
  LeaveAfterFailure(journalEnd);
  gDirID = folder->id.dirID;
  gPositionRootItems = !folder->existed;
}

void DeleteMagicFolder(FolderID parent) {
  if (!HasMagicFolder()) return;
  const Result<FSSpec> folder = MagicFolderIn(parent);
  // When the user chose the product's folder itself, a file in it may have its name.
  if (!folder || !FSpGetDirectoryID(*folder)) return;
  if (DeleteTryLog(*folder) == noErr) WriteLogFile2(msg::kLogRemoved, gInstallFolderName);
}

void CheckForDupeFolder() {
  const auto top = std::ranges::find_if(gfFiles, [](const FileItemRec& item) {
    return item.IsFolder() && item.depth == 0 && item.locationKind == LocationKind::kInstallFolder;
  });
  if (top == gfFiles.end()) return;
  // A volume named like the top folder is not that folder, and there is no folder above its root to go to.
  if (gDirID == fsRtDirID) return;
  // Case counts: from one level up, "App" would be a neighbour of the chosen "app".
  const Result<FSSpec> folder = CatalogItemIn(ChosenDestination(), *top);
  if (const std::optional<FSSpec> place = DestinationNamedLike(folder, TextMatch::kExact))
    gDirID = place->parID;
}
