#include "actions/item_tests.h"

#include "common/file_layer.h"
#include "platform/files/folders.h"
#include "platform/files/volumes.h"
#include "screens/candidate_volumes.h"

namespace {

constexpr uint16_t kUFSSigWord = 0x4B48;
constexpr uint16_t kLocalForeignFileSystemID = 0x6375;

}  // namespace

bool ItemIsAlias(const FSSpec& item) {
  const Result<CatInfo> info = GetCatalogNameInfo(item);
  return info && info->HasFinderFlag(kIsAlias);
}

bool ItemIsInvisible(const FSSpec& item) {
  for (Result<CatInfo> info = GetCatalogNameInfo(item); info && !IsRootFolder(info->spec);
       info = PBGetCatInfoSync(info->spec.parent())) {
    if (info->HasFinderFlag(kIsInvisible) || info->spec.name.view().starts_with('.')) return true;
  }
  return false;
}

bool ItemInTrash(const FSSpec& item) {
  Result<FolderID> trash = FindFolder(item.vRefNum, kTrashFolderType, kDontCreateFolder);
  if (!trash) trash = FindFolder(item.vRefNum, kWhereToEmptyTrashFolderType, kDontCreateFolder);
  return trash && FolderLiesWithin(item.parent(), *trash);
}

bool IsRootFolder(const FSSpec& item) {
  return item.parID == fsRtParID || (item.parID == fsRtDirID && item.name.empty());
}

bool IsDesktopFolder(const FSSpec& item) {
  const Result<FolderID> desktop = FindFolder(item.vRefNum, kDesktopFolderType, kDontCreateFolder);
  const Result<FolderID> folder = FSpGetDirectoryID(item);
  return desktop && folder && *desktop == *folder;
}

bool FolderLiesWithin(FolderID folder, FolderID ancestor) {
  if (folder.vRefNum != ancestor.vRefNum) return false;
  while (folder != ancestor) {
    if (folder.dirID == fsRtDirID) return false;
    const Result<CatInfo> info = PBGetCatInfoSync(folder);
    if (!info) return false;
    folder = info->spec.parent();
  }
  return true;
}

bool LiesWithin(FolderID folder, const FSSpec& item) {
  const Result<FolderID> ancestor = FSpGetDirectoryID(item);
  return ancestor && FolderLiesWithin(folder, *ancestor);
}

bool UFSVolume(VRefNum volume) {
  const VolumeRec* candidate = FindCandidateVolume(volume);
  return candidate && candidate->sigWord == kUFSSigWord;
}

bool RemoteVolume(VRefNum volume) {
  const Result<VolumeInfo> info = PBHGetVInfoSync(volume);
  if (!info) return false;
  if (info->fileSystemID != 0 && info->fileSystemID != kLocalForeignFileSystemID) return true;
  return HGetVolParms(volume).value_or({}).isRemote;
}
