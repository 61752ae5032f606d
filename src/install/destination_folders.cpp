#include "install/destination_folders.h"

#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "archive/install_locations.h"
#include "archive/selection.h"
#include "common/alerts.h"
#include "common/dialog_utils.h"
#include "common/paths.h"
#include "install/long_names.h"
#include "install/run_flags.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "platform/core/text_encoding.h"
#include "platform/files/folders.h"
#include "platform/ui/choosers.h"
#include "platform/ui/windows.h"
#include "screens/candidate_volumes.h"
#include "screens/destination.h"
#include "screens/progress.h"
#include "screens/splash_screen.h"
#include "shell/privileges.h"

namespace {

constexpr VRefNum kDomainOfSelector[] = {kSystemDomain, kLocalDomain, kNetworkDomain, kUserDomain,
                                         kClassicDomain};

VRefNum SelectedVolume(const LocationRequest& request, VRefNum volume) {
  const bool selects = request.index >= 0 && request.volumeSelector >= 1 &&
                       request.volumeSelector <= std::size(kDomainOfSelector);
  return selects ? kDomainOfSelector[request.volumeSelector - 1] : volume;
}

Result<FolderID> GetMergeLocation(int index, uint16_t linkedID) {
  const std::optional<int> linked = EarlierEntry(linkedID, index);
  if (!linked) return Failure(fnfErr);
  if (!gfFiles[*linked].flags.Has(ItemFlag::kInstalled)) return Failure(kSkipped);
  return gfFiles[*linked].installedFolder();
}

// The destination's own volume has been checked, for the whole selection.
bool HasRoomFor(int index, VRefNum volume) {
  const VolumeRec* candidate = FindCandidateVolume(volume);
  if (index < 0 || !candidate || volume == gReply.vRefNum) return true;
  if (GetSizeOfItem(index, candidate->blockSize) <= candidate->freeBytes) return true;
  ParamText(ToUTF8(candidate->displayName));
  GenericTellUser(msg::kDiskTooFullChooseAnother);
  return false;
}

std::optional<FSSpec> ChooseFolderAsUser(const NavOptions& options) {
  const ConsoleUserScope user;
  return user.error() == noErr ? NavChooseFolder(options) : std::nullopt;
}

Result<FolderID> AskForInstallLoc(const LocationRequest& request) {
  // The destination that the user chose on the destination screen is the same after the question.
  const SFReply reply = gReply;
  const DirID dirID = gDirID;
  const VRefNum lastVolume = gFolderVRefNum;
  const DirID lastFolder = gFolderDirID;
  if (gGatheringInfoDialog) HideWindow(gGatheringInfoDialog);
  const ScopeExit restoreWindows([&] {
    gReply = reply;
    gDirID = dirID;
    gFolderVRefNum = lastVolume;
    gFolderDirID = lastFolder;
    if (gGatheringInfoDialog) ShowWindow(gGatheringInfoDialog);
    SetArrowCursor();
    if (ProgNeedUpdate()) ForceProgressUpdate();
  });

  const NavOptions options = {.message = MyParamText(GetMessage(request.prompt), {request.name})};
  while (true) {
    if (const std::optional<FSSpec> chosen = ChooseFolderAsUser(options)) {
      const Result<FolderID> folder = GetFolderID(*chosen);
      if (!folder || HasRoomFor(request.index, folder->vRefNum)) return folder;
    } else if (VerifyAbort()) {
      return Failure(kUserStopped);
    }
  }
}

Result<FolderID> FindLocation(const LocationRequest& request, FolderID folder) {
  switch (request.kind) {
    using enum LocationKind;
    case kInstallFolder: return folder;
    case kMerge:
    case kMergeInInstallFolder: return GetMergeLocation(request.index, request.linkedID);
    case kAskUser: return AskForInstallLoc(request);
    case kFirstVolumeRoot: return FirstCandidateRoot();
  }
  return folder;
}

uint64_t BlocksFor(const FileItemRec& file, uint64_t blockSize) {
  return (file.dataLength + blockSize - 1) / blockSize + (file.rsrcLength + blockSize - 1) / blockSize;
}

}  // namespace

OSErr GetExtractDirID2(const LocationRequest& request, FolderID& folder) {
  const ResolvedLocation listed =
      ProcessInstLocByItem(gPreProcessInstLocHdl, int(request.kind), SelectedVolume(request, folder.vRefNum));
  if (listed.folder) {
    folder = *listed.folder;
    return listed.error;
  }
  const Result<FolderID> found = FindLocation(request, folder);
  if (found) folder = *found;
  return found.error();
}

OSErr GetExtractDirID(int index, FolderID& folder) {
  const FileItemRec& item = gfFiles[index];
  const Str255 name = NameOnDisk(item);
  return GetExtractDirID2({.index = index,
                           .kind = item.locationKind,
                           .linkedID = item.linkedID,
                           .volumeSelector = item.volSelector,
                           .name = name},
                          folder);
}

bool GoesOutsideInstallFolder(const FileItemRec& item) {
  using enum LocationKind;
  const LocationKind kind = item.locationKind;
  return kind != kInstallFolder && kind != kMerge && kind != kAskUser && kind != kMergeInInstallFolder;
}

bool KeepsFinderPosition(const FileItemRec& item) {
  return item.locationKind == LocationKind::kInstallFolder && (item.depth != 0 || gPositionRootItems);
}

uint64_t GetSizeOfItem(int index, uint32_t blockSize) {
  blockSize = std::max(blockSize, 1U);
  if (gfFiles[index].IsAction()) return 0;
  if (gfFiles[index].IsFile()) return BlocksFor(gfFiles[index], blockSize) * blockSize;
  uint64_t blocks = 0;
  for (int inside = index + 1, end = EndOfContents(index); inside < end; ++inside) {
    const FileItemRec& item = gfFiles[inside];
    if (item.IsFile() && item.locationKind == LocationKind::kInstallFolder) {
      blocks += BlocksFor(item, blockSize);
    }
  }
  return blocks * blockSize;
}

int EasyNonListPackage(const FileItemRec& item) {
  if (!FileHasAnyPackages(item)) return kNoPackage;
  if (gnPackages == 0) return kAnyPackage;
  int found = kNoPackage;
  for (const int index : gEasyList) {
    const PackageRec& package = gPackages[index];
    if (!package.Holds(item)) continue;
    if (package.listPackage && (package.level != 0 || package.disclosure == Disclosure::kLeaf)) {
      return kNoPackage;
    }
    found = index;
  }
  return found;
}
