#include "install/pre_run.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "archive/selection_size.h"
#include "common/alerts.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "install/destination_folders.h"
#include "install/run_flags.h"
#include "platform/core/text_encoding.h"
#include "platform/files/folders.h"
#include "platform/files/volumes.h"
#include "screens/candidate_volumes.h"
#include "screens/destination.h"
#include "screens/manual_selection.h"
#include "screens/system_volume_chooser.h"
#include "shell/event_suite.h"
#include "shell/settings.h"

bool gDidShutDownApps = false;

namespace {

constexpr uint64_t kSystemDiskReserve = 256000;
constexpr OSErr kRefusedAfterItsMessage = -1;  // the run is not to start, and the user has been told why

struct PackagesOfRun {
  PackageMask all;
  PackageMask needingRestart;
};

PackagesOfRun FindPackagesOfRun() {
  PackagesOfRun packages;
  for (int index = 0; index < gnPackages; ++index) {
    const PackageRec& package = gPackages[index];
    if (gEasyInstall ? std::ranges::count(gEasyList, index) == 0 : package.checkState != CheckState::kOn) {
      continue;
    }
    packages.all.Set(package.packageNumber);
    if (package.needsRestart && !gIsSubInstaller) packages.needingRestart.Set(package.packageNumber);
  }
  return packages;
}

RunNeeds FindNeeds() {
  const PackagesOfRun packages = FindPackagesOfRun();
  RunNeeds needs;
  for (const FileItemRec& item : gfFiles) {
    const bool takesPart = gEasyInstall ? item.flags.Has(ItemFlag::kEasy) : !item.flags.Has(ItemFlag::kDone);
    if (!takesPart || !item.packageMap.Intersects(packages.all)) continue;
    needs.restart |= item.packageMap.Intersects(packages.needingRestart);
    needs.systemFolderItems |= GoesOutsideInstallFolder(item);
  }
  return needs;
}

bool BootVolIsLocked() {
  if (!gInstallType.optionBits.Has(OptionBit::kUseDestinationSystemIfLocked)) return false;
  const Result<FolderID> system = FindFolder(kOnSystemDisk, kSystemFolderType, kDontCreateFolder);
  const VolumeRec* volume = system ? FindCandidateVolume(system->vRefNum) : nullptr;
  return volume && volume->isLocked;
}

// Where the run looks for a System Folder when the setting names no place.
VRefNum FirstCandidateVolume() {
  return gCandidateHdl.empty() ? kOnSystemDisk : gCandidateHdl.front().vRefNum;
}

Result<VRefNum> ChooseSystemVolume() {
  using enum SystemFolderTarget;
  SystemFolderTarget& target = gInstallType.systemFolderTarget;
  if (target == kStartupVolume && BootVolIsLocked()) target = kDestinationSystemFolder;  // for later runs too

  if (target == kDestinationVolume) {
    if (VolHasSystemFolder(gReply.vRefNum)) return gReply.vRefNum;
    GenericTellUser(msg::kNoSystemFolder);
    return Failure(kRefusedAfterItsMessage);
  }
  if (target == kStartupVolume) return kOnSystemDisk;
  if (target != kDestinationSystemFolder) return FirstCandidateVolume();
  const Result<VRefNum> chosen = GetSystemFolder();
  if (chosen) gUserVRefNum = *chosen;
  return chosen;
}

}  // namespace

bool PacksChecked(int choice) {
  const auto isChecked = [](const PackageRec& package) { return package.checkState != CheckState::kOff; };
  if (choice != gCustomItem || std::ranges::any_of(gPackages, isChecked)) return true;
  switch (gInstallType.installKind) {
    case InstallKind::kUpdate: GenericTellUser(msg::kNothingToUpdate); break;
    case InstallKind::kOtherWording: GenericTellUser(msg::kNothingToRemove); break;
    default: GenericTellUser(msg::kNothingToInstall);
  }
  return false;
}

Result<RunNeeds> CheckRestartFlags() {
  RunNeeds needs = FindNeeds();
  const Result<VRefNum> volume = needs.systemFolderItems ? ChooseSystemVolume() : kOnSystemDisk;
  if (!volume) return volume.failure();
  needs.systemVolume = *volume;
  return needs;
}

bool CheckLongFileNamePatch(VRefNum volume) {
  if (volume == kOnSystemDisk || vRefNum2Index(volume) == 0) return true;
  const Result<VolumeParms> parameters = HGetVolParms(volume);
  return parameters && parameters->supportsLongNames;
}

OSErr CheckExtraDiskSpace() {
  const VolumeRec* found =
      GetSystemName(gSystemFolder) ? FindCandidateVolume(gSystemFolder.vRefNum) : nullptr;
  if (!found) return noErr;
  const VolumeRec volume = *found;  // sizing runs external code, and the list may be built anew meanwhile

  const bool outsideOnly = volume.vRefNum != gReply.vRefNum;
  const uint64_t needed = kSystemDiskReserve + GetSelectedSize({.easyInstall = gEasyInstall,
                                                                .blockSize = volume.blockSize,
                                                                .outsideOnly = outsideOnly,
                                                                .useItemResFile = true});
  if (outsideOnly) gFileInstallCount += gManualSelectedFiles;
  if (needed <= volume.freeBytes) return noErr;
  ParamText(ConvertToK_MB_GB(needed - volume.freeBytes), ToUTF8(volume.displayName));
  GenericTellUser(msg::kSystemDiskTooFull);
  return dskFulErr;
}

QuitAnswer AskUserRestart() {
  if (gDidShutDownApps || gAScriptInstall || CheckPrefBit(PrefBit::kQuitOthersWithoutAsking)) {
    return QuitAnswer::kQuitThem;
  }
  const bool restarts = gInstallType.flowFlags.Has(FlowFlag::kRestartWording);
  if (gInstallType.installKind == InstallKind::kOtherWording) {
    return AskToQuitApplications(restarts ? msg::kQuitAndRestartToRemove : msg::kQuitToRemove);
  }
  return AskToQuitApplications(restarts ? msg::kQuitAndRestartToInstall : msg::kQuitToInstall);
}
