#include "install/disk_swap.h"

#include "common/alerts.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/strings.h"
#include "install/rollback.h"
#include "install/segments.h"
#include "install/stop_polling.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "platform/files/volumes.h"
#include "platform/ui/choosers.h"
#include "screens/destination.h"
#include "screens/progress.h"
#include "shell/event_suite.h"
#include "shell/install_log.h"

namespace {

constexpr ResID kInsertDiskDialog = 1030;
constexpr int kDiskNameItem = 3;
constexpr std::string_view kArchiveInBundle = "Contents/InstallerData/Installer.data";
constexpr OSType kApplicationType = "APPL"_os;

bool IsNamedLike(std::string_view name, const DiskRec& disk) {
  return EqualString(name, disk.diskName, TextMatch::kIgnoreCaseAndMarks);
}

enum class Search {
  kExact,           // the header names the wanted segment
  kAnyApplication,  // an installer application of any other archive will do
};

bool IsWanted(const SegmentHeader& header, const WantedSegment& wanted, Search search) {
  if (header.tag != kSegmentTag) return false;
  // Even on a CD: another segment of the archive, read in place of this one, would leave its files damaged.
  if (header.archiveID == wanted.archiveID) return header.segmentNumber == wanted.number;
  return search == Search::kAnyApplication;
}

// fnfErr for any other file. Where it is the segment, its folder becomes the source folder.
Result<RefNum> OpenIfWanted(const FSSpec& file, FolderID folder, const WantedSegment& wanted,
                            Search search = Search::kExact) {
  const Result<RefNum> opened = OpenFile(file, fsRdPerm, Fork::kData);
  if (!opened) return opened;
  ScopedFork fork(*opened);
  SegmentHeader header;
  if (ReadData(fork, 0, MutableBytesOf(header)).error != noErr || !IsWanted(header, wanted, search)) {
    return Failure(fnfErr);
  }
  gVolume = folder.vRefNum;
  gSourceDirID = folder.dirID;
  return fork.Release();
}

// An installer's data lie inside its bundle, or in the data fork of a file of type 'APPL'. The first segment,
// and an application of another archive, are only ever in an installer; any other segment may lie in a file
// of any name, an installer included.
Result<FSSpec> CandidateFile(FolderID folder, const FolderEntry& entry, const WantedSegment& wanted,
                             Search search) {
  const FSSpec item = ItemIn(folder, entry.name);
  if (entry.isFolder) {
    const Result<FolderID> bundle = FSpGetDirectoryID(item);
    return bundle ? FindRelativeItem(*bundle, kArchiveInBundle) : bundle.failure();
  }
  const bool inAnyFile = search == Search::kExact && wanted.number != 1;
  if (inAnyFile || FSpGetFInfo(item).value_or({}).fdType == kApplicationType) return item;
  return Failure(fnfErr);
}

Result<RefNum> SearchFolder(FolderID folder, const WantedSegment& wanted, Search search) {
  for (const FolderEntry& entry : ListFolder(folder).value_or({})) {
    const Result<FSSpec> file = CandidateFile(folder, entry, wanted, search);
    if (const Result<RefNum> fork = file ? OpenIfWanted(*file, folder, wanted, search) : file.failure()) {
      return fork;
    }
  }
  return Failure(fnfErr);
}

// The wanted segment itself, of any file type, is preferred to an application of another archive in the same
// folder: an unrelated installer that came first would be read in its place and leave its files damaged, and
// a CD whose segment is a plain file would be ejected as the wrong disk and asked for without end.
Result<RefNum> DiskHasSegment(FolderID folder, const WantedSegment& wanted) {
  if (const Result<RefNum> fork = SearchFolder(folder, wanted, Search::kExact)) return fork;
  if (!wanted.anyApplication) return Failure(fnfErr);
  return SearchFolder(folder, wanted, Search::kAnyApplication);
}

Result<RefNum> SearchMountedDisks(const WantedSegment& wanted) {
  for (const VRefNum volume : MountedVolumes()) {
    const Result<VolumeInfo> info = PBHGetVInfoSync(volume);
    if (!info || !IsNamedLike(info->name, *wanted.disk)) continue;
    if (const Result<RefNum> fork = DiskHasSegment(info->root(), wanted)) {
      WriteLogFile2(msg::kLogDisk, info->name);
      return fork;
    }
  }
  return Failure(fnfErr);
}

bool IsNamedLikePreviousDisk(const CatInfo& folder, const WantedSegment& wanted) {
  return wanted.previousDisk && IsNamedLike(folder.spec.name, *wanted.previousDisk);
}

// For disks that were copied into folders, side by side and each named after its disk.
Result<RefNum> SearchBeside(FolderID folder, const WantedSegment& wanted) {
  const Result<CatInfo> info = PBGetCatInfoSync(folder);
  if (!info || !IsNamedLikePreviousDisk(*info, wanted)) return Failure(fnfErr);
  for (const FolderEntry& entry : ListFolder(info->spec.parent()).value_or({})) {
    if (!entry.isFolder || !IsNamedLike(entry.name, *wanted.disk)) continue;
    const Result<FolderID> sibling = FSpGetDirectoryID(ItemIn(info->spec.parent(), entry.name));
    if (const Result<RefNum> fork = sibling ? DiskHasSegment(*sibling, wanted) : sibling.failure()) {
      return fork;
    }
  }
  return Failure(fnfErr);
}

Result<RefNum> SearchUpForParentBNDLFolder(FolderID folder, const WantedSegment& wanted) {
  const std::optional<FolderID> holder = LocationIsInBundle(folder);
  return holder ? SearchBeside(*holder, wanted) : Failure(fnfErr);
}

// Only the segment itself is looked for here: another archive's installer beside this one's is not a disk.
Result<RefNum> SearchNearSource(WantedSegment wanted) {
  wanted.anyApplication = false;
  if (GetIsFloppy(gVolume)) return Failure(fnfErr);
  const FolderID source = {gVolume, gSourceDirID};
  if (const Result<RefNum> fork = DiskHasSegment(source, wanted)) return fork;
  // A folder named after its disk has its neighbours searched; only another is looked up from.
  const Result<CatInfo> info = PBGetCatInfoSync(source);
  if (info && IsNamedLikePreviousDisk(*info, wanted)) return SearchBeside(source, wanted);
  return SearchUpForParentBNDLFolder(source, wanted);
}

// A CD may need any drive, so every disk that can be ejected makes way for one.
void MakeRoomForDisk(const DiskRec& disk) {
  for (const VRefNum volume : MountedVolumes()) {
    if (volume == gVolume || disk.diskKind == kCDROMDisk) EjectDisk(volume);
  }
}

Result<RefNum> WaitForDisk(const WantedSegment& wanted) {
  const PortKeeper port;
  DialogRef dialog = SetupDialog(kInsertDiskDialog);
  if (dialog) SetDIText(dialog, kDiskNameItem, wanted.disk->diskName);
  // Only a click on its button cancels it, not Escape; with no display it is cancelled all the same.
  DialogRunner runner(dialog, {.safeItem = kStdCancelItemIndex});
  while (runner.Poll() != kStdCancelItemIndex && !gReceivedAbortEvent) {
    const VRefNum inserted = std::exchange(gNewVol, 0);
    if (inserted == 0) continue;
    if (const Result<RefNum> fork = SearchMountedDisks(wanted)) return fork;
    EjectDisk(inserted);
  }
  return Failure(kUserStopped);
}

}  // namespace

Result<RefNum> SwapDisk(const WantedSegment& wanted) {
  gNewVol = 0;  // before the search, so that no disk can arrive unnoticed
  if (const Result<RefNum> fork = SearchMountedDisks(wanted)) return fork;
  if (const Result<RefNum> fork = SearchNearSource(wanted)) return fork;
  MakeRoomForDisk(*wanted.disk);
  const Result<RefNum> fork = WaitForDisk(wanted);
  ForceProgressUpdate();
  return fork;
}

Result<RefNum> AskForSegment(const WantedSegment& wanted) {
  if (GetIsFloppy(gVolume) && gSegmentNumber > 2) EjectDisk(gVolume);
  const std::string number = NumToString(wanted.number);
  while (true) {
    const std::optional<FSSpec> file =
        NavChooseFile({.message = MyParamText(GetMessage(msg::kPromptSegment), {number})});
    if (!file) {
      if (VerifyAbort()) return Failure(kUserStopped);
      continue;
    }
    const Result<RefNum> fork = OpenIfWanted(*file, file->parent(), wanted);
    if (fork) return fork;
    if (fork.error() != fnfErr) {
      GenericTellUser(msg::kCannotOpenSegment, fork.error());
      return fork;
    }
    ParamText(number);
    GenericTellUser(msg::kWrongSegment);
  }
}

void EjectDisk(VRefNum volume) {
  // The destination stays, and so does any disk that the run has changed: ejecting it mid-run would take what
  // has been installed there, and the rollback, with it.
  if (volume != gReply.vRefNum && !HasChangedVolume(volume) && DrvIsEjectable(volume)) UnmountVolume(volume);
}
