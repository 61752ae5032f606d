#include "install/segments.h"

#include <algorithm>
#include <optional>

#include "archive/catalog.h"
#include "common/dialog_utils.h"
#include "common/file_layer.h"
#include "install/catalog_walk.h"
#include "install/disk_swap.h"
#include "install/file_installer.h"
#include "install/segment_resources.h"
#include "install/stop_polling.h"
#include "platform/core/clock.h"
#include "platform/core/scope_exit.h"
#include "platform/files/forks.h"
#include "platform/files/resources.h"
#include "screens/billboard_display.h"
#include "screens/billboards.h"
#include "screens/progress.h"
#include "shell/multi_cd.h"
#include "shell/privileges.h"
#include "shell/run_state.h"

VRefNum gOrigVRefNum = 0;
DirID gOrigDirID = 0;
VRefNum gVolume = 0;
DirID gSourceDirID = 0;
int gSegmentNumber = 1;
bool gIsCD = false;
OSErr gErr = noErr;

namespace {

constexpr int kReadAttempts = 4;  // a scratched disk may give the data after all

// How a segment header that cannot be read is told: `TellUserAboutFile` or `GenericReadUser`.
using HeaderReport = OSErr (*)(Message message, OSErr error, std::string_view name);

struct OpenSegment {
  int number = 0;
  uint32_t archiveID = 0;
  RefNum fork = 0;
  uint64_t position = 0;
  uint64_t end = 0;  // of the files' data
};
OpenSegment gSegment;
uint32_t gSeg1UniqueID = 0;

bool FirstSegmentIsOpen() { return gSeg1RefNum > 0; }

void SetupSourceDirID() {
  gVolume = gOrigVRefNum;
  gSourceDirID = gOrigDirID;
  if (gInstallerWasOnCD) return;
  if (const Result<FSSpec> bundle = GetBundleFSSpec()) gSourceDirID = bundle->parID;
}

// Every other segment is closed when it is left: kept open, each would leak a file and keep its disk busy, so
// that the disk could not be ejected. The first has to be closed only where its disk may have to be ejected.
// The resources of the disk stay open.
void CloseSegment() {
  if (gSegment.fork != 0 && (gSegment.number != 1 || gInstallerWasOnCD)) {
    CloseFile(gSegment.fork);
    if (gSegment.number == 1) gSeg1RefNum = 0;
  }
  gSegment.fork = 0;
}

// A floppy that held them goes with them, unless it holds the segment that is open.
void CloseEarlierResources() {
  const Result<FSSpec> file = gResRefNum != gAppResRefNum ? GetResFileLocation(gResRefNum) : Failure(fnfErr);
  CloseSubResFile();
  if (!file || !GetIsFloppy(file->vRefNum)) return;
  const Result<VRefNum> segmentVolume = gSegment.fork != 0 ? GetVRefNum(gSegment.fork) : Failure(fnfErr);
  if (!segmentVolume || *segmentVolume != file->vRefNum) EjectDisk(file->vRefNum);
}

// When an installer that was copied from its CD reads floppies, the floppy of the resources that are open is
// not wanted by a disk of another archive.
bool LeavesFloppyOfResources() {
  if (!gInstallerWasOnCD || gResRefNum == gAppResRefNum || !GetIsFloppy(gVolume)) return false;
  if (gSegmentNumber < 1 || gSegmentNumber > gArcnDisks) return false;
  return gArcDiskHdl[gSegmentNumber - 1].archiveID != gSegment.archiveID;
}

// When an installer that was copied from its CD reads floppies, one that holds a plain segment of another
// archive is done with once that segment is: no resources of its own are ever wanted from it.
std::optional<VRefNum> FloppyOfForeignSegment() {
  if (!gInstallerWasOnCD || gSegment.fork == 0 || gSegment.archiveID == gSeg1UniqueID) return std::nullopt;
  if (IsApplicationSegment(gSegment.fork)) return std::nullopt;
  const Result<VRefNum> volume = GetVRefNum(gSegment.fork);
  if (!volume || !GetIsFloppy(*volume)) return std::nullopt;
  return *volume;
}

WantedSegment CurrentlyWanted() {
  WantedSegment wanted = {.number = gSegmentNumber, .archiveID = gSeg1UniqueID};
  if (gSegment.number >= 1 && gSegment.number <= gArcnDisks) {
    wanted.previousDisk = &gArcDiskHdl[gSegment.number - 1];
  }
  if (gSegmentNumber > gArcnDisks) return wanted;
  wanted.disk = &gArcDiskHdl[gSegmentNumber - 1];
  // Not for the first segment, even when its file was closed: another installer's data, read as that of the
  // segment that holds this catalog, would leave every file damaged.
  wanted.anyApplication = gIsCD;
  if (gSegmentNumber > 1) {
    wanted.number = static_cast<int>(wanted.disk->segmentNumber);
    wanted.archiveID = wanted.disk->archiveID;
  }
  return wanted;
}

Result<RefNum> FindSegment() {
  if (gSegmentNumber == 1) {
    SetupSourceDirID();
    if (FirstSegmentIsOpen()) return gSeg1RefNum;
  }
  const WantedSegment wanted = CurrentlyWanted();
  return wanted.disk ? SwapDisk(wanted) : AskForSegment(wanted);
}

// The resources that are open stay until an installer application is found as the very segment that was
// wanted: one of this archive brings back the installer's own, another archive's brings its own. A plain
// segment file leaves them open, so that the entries that they serve are not sent back to their disk. So does
// another archive's installer that a CD offers in place of the segment: it lends its data alone.
void TakeResourcesOf(const SegmentHeader& header) {
  if (header.archiveID != CurrentlyWanted().archiveID) return;
  if (gSegment.number != 1 && !IsApplicationSegment(gSegment.fork)) return;
  CloseEarlierResources();
  if (header.archiveID != gSeg1UniqueID) OpenSubResFile(gSegment.fork);
}

OSErr ReadSegmentHeader() {
  SegmentHeader header;
  if (OSErr err = ReadData(gSegment.fork, 0, MutableBytesOf(header)).error) return err;
  const Result<uint64_t> end = gSegment.number == 1 ? header.catalogOffset.value() : GetEOF(gSegment.fork);
  if (!end) return end.error();
  gSegment.position = sizeof header;
  gSegment.end = std::max<uint64_t>(*end, sizeof header);
  gSegment.archiveID = header.archiveID;
  if (gSegment.number == 1) gSeg1UniqueID = header.archiveID;
  TakeResourcesOf(header);
  return noErr;
}

OSErr OpenSegmentOfTurn(HeaderReport report) {
  const bool leavesFloppy = LeavesFloppyOfResources();
  const std::optional<VRefNum> doneFloppy = FloppyOfForeignSegment();
  CloseSegment();
  if (doneFloppy) EjectDisk(*doneFloppy);
  if (leavesFloppy) CloseEarlierResources();
  gIsCD = gSegmentNumber > 1 && gSegmentNumber <= gArcnDisks &&
          gArcDiskHdl[gSegmentNumber - 1].diskKind == kCDROMDisk;
  const Result<RefNum> fork = FindSegment();
  if (!fork) return fork.error();
  gSegment = {.number = gSegmentNumber, .fork = *fork};
  if (gSegmentNumber == 1) gSeg1RefNum = *fork;
  return report(msg::kCannotReadSegmentHeader, ReadSegmentHeader(), {});
}

void ShowBillboardOfDisk() {
  if (gBBHdrRec.mode != BillboardMode::kPerDisk || gSegmentNumber > gArcnDisks || !BillboardsAreWanted()) {
    return;
  }
  const uint32_t billboard = gArcDiskHdl[gSegmentNumber - 1].billboardPict;
  gScaleBBPic = ScaleDiskPic(billboard);
  SetProgressPict(billboard);
}

OSErr OpenSegmentTelling(HeaderReport report) {
  gErr = OpenSegmentOfTurn(report);
  if (gErr != noErr) return gErr;
  SetArrowCursor();
  ShowBillboardOfDisk();
  ForceProgressUpdate();
  return noErr;
}

OSErr ReportReadError(OSErr err) { return gErr = GenericReadUser(msg::kCannotReadSegment, err); }

// The disks on the way are asked for only if they hold plain copies that are wanted: the pass at the end
// visits only later disks, so those copies would never be installed, and the run would still succeed.
OSErr OpenNextSegment(int segment, HeaderReport report = TellUserAboutFile) {
  // A damaged catalog may name a segment that the archive lacks: below 1 its disk record would be read from
  // before the disk list, and above the count the user would be asked for a segment that no disk holds.
  if (segment < 1 || segment > gTotalSegments) return ReportReadError(eofErr);
  if (OSErr err = InstallUnCompFiles(DiskState::kOpen)) return err;
  if (OSErr err = InstallUnCompFilesUpTo(segment - 1)) return err;
  gSegmentNumber = segment;
  return OpenSegmentTelling(report);
}

OSErr ReadFromSegment(MutableByteSpan buffer) {
  OSErr err = ioErr;
  for (int attempt = 0; attempt < kReadAttempts && err == ioErr; ++attempt) {
    err = ReadData(gSegment.fork, gSegment.position, buffer).error;
  }
  gSegment.position += buffer.size();
  if (err != noErr) return ReportReadError(err);
  // Reading keeps its own time for the stop, and a stop ends the file being read.
  if (TickCount() <= gNextTime) return noErr;
  if (MyProgressAbort()) return kUserStopped;
  gNextTime = TickCount() + gNextCheckTicks;
  return noErr;
}

}  // namespace

OSErr OpenFirstSegment() {
  gErr = noErr;
  gSegmentNumber = 1;
  gSegment = {};
  return OpenSegmentOfTurn(TellUserAboutFile);
}

void CloseSegments() {
  CloseSubResFile();
  if (gSegment.fork == 0 || gSegment.number == 1) return;
  const Result<VRefNum> volume = GetVRefNum(gSegment.fork);
  CloseSegment();
  if (volume) EjectDisk(*volume);
}

OSErr OpenCurrentSegment() { return OpenSegmentTelling(TellUserAboutFile); }

OSErr GoToDiskOf(const FileItemRec& item) {
  constexpr int kFirstSegment = 1;  // for an entry that names no segment, as folders and actions may not
  static bool gGoing = false;       // the plain copies of the disk that is left are handled where they are
  if (gGoing) return noErr;
  const ScopedValue going(gGoing, true);
  gSubDisk = item.subDiskID;
  if (OSErr err = OpenNextSegment(std::max<int>(item.segmentNumber, kFirstSegment))) return err;
  SetFilesResRefNum();  // those of this disk have what is open now, and take the walk there no more
  return noErr;
}

OSErr GoToSegment(int segment) {
  return segment != gSegmentNumber ? OpenNextSegment(segment, GenericReadUser) : noErr;
}

OSErr SeekInArchive(int segment, uint32_t offset) {
  if (OSErr err = GoToSegment(segment)) return err;
  if (offset > gSegment.end) return ReportReadError(eofErr);
  gSegment.position = offset;
  return noErr;
}

OSErr FillBuffer(MutableByteSpan buffer) {
  while (gErr == noErr && !buffer.empty()) {
    const size_t count = std::min<uint64_t>(buffer.size(), gSegment.end - gSegment.position);
    gErr = count != 0 ? ReadFromSegment(buffer.first(count)) : OpenNextSegment(gSegmentNumber + 1);
    buffer = buffer.subspan(count);
  }
  return gErr;
}
