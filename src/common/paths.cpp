#include "common/paths.h"

#include <algorithm>

#include "archive/catalog.h"
#include "common/file_layer.h"
#include "common/resource_files.h"
#include "platform/files/folders.h"
#include "platform/files/names.h"
#include "platform/system/users.h"
#include "screens/candidate_volumes.h"

std::optional<FSSpec> gTemporaryFolderSpec;

namespace {

constexpr std::string_view kSystemFileName = "System";
constexpr std::string_view kOwnTemporaryFolderName = ".QARN Temp Items";
// Replaced items wait there to be put back, so nobody else may be able to change them.
constexpr uint16_t kOwnerOnlyMode = 0700;
constexpr uint16_t kPermissionBits = 07777;

// One that is there already may have been put there by somebody else, who could then change what waits in it.
Result<FolderID> EarlierOwnTemporaryFolder(const FSSpec& spec) {
  const Result<CatInfo> info = PBGetCatInfoSync(spec);
  if (!info) return info.failure();
  if (!info->isFolder || info->IsSymbolicLink()) return Failure(dirNFErr);
  const bool isPrivate = info->permissions.userID == GetEffectiveUserID() &&
                         (info->permissions.mode & kPermissionBits) == kOwnerOnlyMode;
  return isPrivate ? Result(info->folder()) : Failure(afpAccessDenied);
}

// A folder that others could enter is no use, and is not left behind.
Result<FolderID> NewOwnTemporaryFolder(const FSSpec& spec) {
  const Result<FolderID> folder = FSpDirCreate(spec);
  if (!folder) return folder;
  if (OSErr err = FSSetMode(spec, kOwnerOnlyMode)) {
    HDelete(spec);
    return Failure(err);
  }
  return folder;
}

Result<FolderID> MakeOwnTemporaryFolder(VRefNum volume) {
  const FolderID root{volume, fsRtDirID};
  const FolderID desktop = FindFolder(volume, kDesktopFolderType, kDontCreateFolder).value_or(root);
  const FSSpec spec = ItemIn(desktop.vRefNum == volume ? desktop : root, kOwnTemporaryFolderName);
  const Result<FolderID> folder =
      ItemExists(spec) ? EarlierOwnTemporaryFolder(spec) : NewOwnTemporaryFolder(spec);
  if (!folder) return folder;
  gTemporaryFolderSpec = spec;
  FSpSetIsInvisible(spec);
  return folder;
}

}  // namespace

std::string GetFullPathName(FolderID folder, std::string_view leaf) {
  std::string path(leaf);
  while (folder.dirID != fsRtParID) {
    const Result<FSSpec> spec = FSMakeFSSpec(folder);
    if (!spec) break;
    path.insert(0, spec->name.str() + ':');
    folder = spec->parent();
  }
  return path;
}

int UniqueID2Index(uint16_t uniqueID) {
  const auto found = std::find_if(gfFiles.begin(), gfFiles.end(),
                                  [=](const FileItemRec& item) { return item.uniqueID == uniqueID; });
  return found == gfFiles.end() ? -1 : static_cast<int>(found - gfFiles.begin());
}

std::optional<int> EarlierEntry(uint16_t uniqueID, int index) {
  const int found = UniqueID2Index(uniqueID);
  return found >= 0 && found < index ? std::optional(found) : std::nullopt;
}

void UseSubResFile() {
  const ResFilePair& files = GetResArray(ResSlot::kSegment);
  UseResFile(files.localized != kResFileNotOpened ? files.localized : files.original);
}

Result<FolderID> GetFolderID(const FSSpec& folder) { return FSpGetDirectoryID(folder); }

bool IsEmptyDir(FolderID folder) {
  const Result<std::vector<FolderEntry>> entries = ListFolder(folder);
  return entries && entries->empty();
}

Result<CatInfo> GetSystemName(FolderID systemFolder) {
  const Result<CatInfo> info = PBGetCatInfoSync(ItemIn(systemFolder, kSystemFileName));
  return info ? info : Failure(fnfErr);
}

Result<FolderID> GetTemporaryFolder(VRefNum volume, TempFolderCache cache) {
  const VolumeRec* listed = cache == TempFolderCache::kUse ? FindCandidateVolume(volume) : nullptr;
  if (listed && listed->tempDirID != 0) return FolderID{volume, listed->tempDirID};

  // The host makes these folders for this process and hides them, so they need no test for write access.
  for (const OSType type : {kTemporaryFolderType, kChewableItemsFolderType}) {
    if (const Result<FolderID> folder = FindFolder(volume, type, kCreateFolder)) return folder;
  }
  return MakeOwnTemporaryFolder(volume);
}
