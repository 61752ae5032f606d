/*
 * Keeps the list of volumes that can be offered as a destination, and answers questions about them
 * by volume reference. Gathering describes each mounted volume, drops the unusable ones, and then
 * makes sure that the chosen destination is still among the rest. Locked and foreign volumes stay
 * in the list and are refused separately, so that a warning can say why. The free sizes can be
 * refreshed without building the list again, and the room needed is worked out from the current
 * install choice and the volume's block size.
 */
#include "screens/candidate_volumes.h"

#include <algorithm>

#include "archive/install_choices.h"
#include "archive/selection_size.h"
#include "common/alerts.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/unicode_text.h"
#include "platform/files/folders.h"
#include "platform/files/names.h"
#include "platform/files/volumes.h"
#include "screens/destination.h"
#include "screens/destination_screen.h"
#include "screens/easy_screen.h"
#include "shell/settings.h"

std::vector<VolumeRec> gCandidateHdl;
int16_t gNumDrives = 0;
bool gNeedGatherVolumes = false;

namespace {

constexpr uint64_t kSmallVolumeBytes = 3 << 20;

constexpr uint16_t kNativeFileSystemID = 0;
constexpr uint16_t kBridgedFileSystemID = 0x6375;  // a local one that the system serves as its own

constexpr uint16_t kUFSSignature = 0x4B48;
constexpr std::array<uint16_t, 2> kUnusableSignatures = {0x4341, 0x4B47};

// The whole count is kept rather than a stand-in just below 4 GB, so that a selection of more than 4 GB is
// measured against what the disk really has.
void SetFreeSpace(VolumeRec& volume, uint64_t bytes) {
  volume.freeBytes = bytes;
  // Exactly 4 GB, 4294967296 bytes, already counts as over, being one more than the largest 32-bit
  // number.
  volume.over4GB = bytes > UINT32_MAX;
}

void GetVolParamSettings(VolumeRec& volume) {
  const Result<VolumeParms> parms = HGetVolParms(volume.vRefNum);
  // On failure the description keeps the values it had.
  if (!parms) return;
  volume.supportsCatSearch = parms->supportsCatSearch;
  volume.hasDesktopDB = parms->hasDesktopDB;
  volume.isAutoMounted = parms->isAutoMounted;
  // Can only add to the verdict from the file system ID, never take it back.
  volume.isForeign = volume.isForeign || parms->isRemote;
}

VolumeRec DescribeVolume(const VolumeInfo& info) {
  const Result<FolderID> system = FindFolder(info.vRefNum, kSystemFolderType, kDontCreateFolder);
  VolumeRec volume = {
      .volName = info.name,
      .totalBytes = info.totalBytes,
      .blockSize = info.blockSize,
      .vRefNum = info.vRefNum,
      .sigWord = info.signature,
      // The start-up volume always counts as having one: the folder that the host reports for it may lie on
      // a volume mounted from elsewhere, and system items must still be able to go there.
      .hasSystemFolder = system && (system->vRefNum == info.vRefNum || info.vRefNum == LMGetBootDrive()),
      .isLocked = info.isLocked,
      .isForeign = info.fileSystemID != kNativeFileSystemID && info.fileSystemID != kBridgedFileSystemID,
      .displayName = FSGetUnicodeName(ItemIn(info.root(), {})).value_or(FromMacRoman(info.name)),
  };
  SetFreeSpace(volume, info.freeBytes);
  GetVolParamSettings(volume);
  return volume;
}

// Volumes turned down here never reach the list, unlike those that `IsRefused` rejects. One with
// the UFS signature passes only when the install type accepts it.
bool IsCandidate(const VolumeRec& volume) {
  if (volume.isAutoMounted || std::ranges::count(kUnusableSignatures, volume.sigWord) != 0) return false;
  return volume.sigWord != kUFSSignature || gInstallType.privilegeFlags.Has(PrivilegeFlag::kAcceptUFS);
}

void FindFolderAndIcon(VolumeRec& volume) {
  // A locked volume cannot take temporary files, so no folder is looked for there.
  if (!volume.isLocked) {
    volume.tempDirID = GetTemporaryFolder(volume.vRefNum, TempFolderCache::kIgnore).value_or({}).dirID;
  }
  volume.iconRef = GetIconRefFromFile({volume.vRefNum, fsRtDirID, {}});
  // The generic icon stands in for a volume that yields none of its own.
  if (!volume.iconRef) volume.iconRef = GetIconRef(kGenericHardDiskIcon);
}

// Beside one real disk, a tiny one is the installer's own.
void KillSmallDisks(std::vector<VolumeRec>& volumes) {
  const auto isSmall = [](const VolumeRec& volume) { return volume.totalBytes < kSmallVolumeBytes; };
  // Of a 2 MB and a 500 MB volume only the larger stays. Two tiny ones are both kept, so the list
  // is not emptied, and with three or more volumes nothing is removed.
  if (volumes.size() == 2 && std::ranges::count_if(volumes, isSmall) == 1) std::erase_if(volumes, isSmall);
}

std::vector<VolumeRec> ListCandidates() {
  std::vector<VolumeRec> volumes;
  for (const VRefNum mounted : MountedVolumes()) {
    const Result<VolumeInfo> info = PBHGetVInfoSync(mounted);
    // A volume that cannot be queried is left out, and the others are still listed.
    if (!info) continue;
    VolumeRec volume = DescribeVolume(*info);
    if (!IsCandidate(volume)) continue;
    FindFolderAndIcon(volume);
    volumes.push_back(std::move(volume));
  }
  KillSmallDisks(volumes);
  return volumes;
}

}  // namespace

bool VolumeRec::IsRefused() const {
  return isLocked || (isForeign && !gInstallType.volumeFlags.Has(VolumeFlag::kAcceptForeign));
}

void GatherVolumes(GatherPass pass) {
  // Replaces the whole list, so pointers from `FindCandidateVolume` and indexes obtained earlier
  // no longer hold.
  gCandidateHdl = ListCandidates();
  gNumDrives = static_cast<int16_t>(gCandidateHdl.size());

  // A later pass keeps the user's destination as long as its volume is still listed. Otherwise the
  // first candidate takes over, as on the first pass. With no candidates the reply stays as it
  // was.
  const bool needsDestination = pass == GatherPass::kFirst || !FindCandidateVolume(gReply.vRefNum);
  if (needsDestination && !gCandidateHdl.empty()) {
    UseVolumeAsDestination(gCandidateHdl.front().vRefNum);
    gReply.fName = gCandidateHdl.front().volName;
  }
  // Comes after the reply has been settled, so that the selection follows the new destination.
  ChangeDestinationSelection();
  if (needsDestination || pass == GatherPass::kAgainAndRedraw) InvalWindow(gEasyDialog);
}

// Changes the entries in place, so indexes and pointers stay valid. A volume whose query fails
// keeps its last known size.
void UpdateFreeSizes() {
  for (VolumeRec& volume : gCandidateHdl) {
    if (const Result<VolumeInfo> info = PBHGetVInfoSync(volume.vRefNum)) {
      SetFreeSpace(volume, info->freeBytes);
    }
  }
}

// Gives the size of the list for a volume that is not in it, so the result must be compared before
// it is used as an index.
int vRefNum2Index(VRefNum volume) {
  return static_cast<int>(std::ranges::find(gCandidateHdl, volume, &VolumeRec::vRefNum) -
                          gCandidateHdl.begin());
}

// Points into the list itself: a change through it is seen by everyone, and it must not be kept
// across a new gathering.
VolumeRec* FindCandidateVolume(VRefNum volume) {
  const size_t index = vRefNum2Index(volume);
  return index < gCandidateHdl.size() ? &gCandidateHdl[index] : nullptr;
}

// Returns a copy, which outlives a rebuilt list but does not follow later changes of the free
// size.
std::optional<VolumeRec> DestinationVolume() {
  const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum);
  return volume ? std::optional(*volume) : std::nullopt;
}

bool VolHasSystemFolder(VRefNum volume) {
  const VolumeRec* candidate = FindCandidateVolume(volume);
  return candidate && candidate->hasSystemFolder;
}

uint64_t NeededSize(uint32_t blockSize) {
  const int choice = CurrentInstallChoice();
  // Removing software needs no room, so even a full disk will do.
  if (choice == gUnInstallItem) return 0;
  return GetSelectedSize({.easyInstall = choice == gEasyItem, .blockSize = blockSize});
}

// False when the destination is no longer listed. Room that is exactly enough is accepted.
bool ValidVolume() {
  const std::optional<VolumeRec> volume = DestinationVolume();
  return volume && volume->freeBytes >= NeededSize(volume->blockSize) && !volume->IsRefused();
}

Str255 FreeSpaceText(const VolumeRec& volume) {
  // The flag is set along with the size in `SetFreeSpace`, so the two agree.
  return volume.over4GB ? GetMessage(msg::kOver4GB) : ConvertToK_MB_GB(volume.freeBytes);
}

// Meant for a volume that is refused. One that is both locked and foreign gets the warning about
// the lock.
Message RefusalWarning(const VolumeRec& volume) {
  return volume.isLocked ? msg::kDiskLockedWarning : msg::kDiskNotSupported;
}

Message DiskFullMessage() {
  // Another disk is suggested only when the user has a screen and a choice to act on it.
  const bool hasNoChoice = gInstallType.destinationMode == DestinationMode::kNoScreen ||
                           gInstallType.screenFlags.Has(ScreenFlag::kNoEasyCustom);
  return hasNoChoice ? msg::kDiskTooFull : msg::kDiskTooFullChooseAnother;
}

CFString MessageAbout(const VolumeRec& volume, Message message) {
  // The volume's Unicode name fills the message's parameter, so characters outside the older text
  // encoding survive.
  return MyCFParamText(MyCFStringCreateWithBytes(GetMessage(message)), {volume.displayName});
}
