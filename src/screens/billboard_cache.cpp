#include "screens/billboard_cache.h"

#include <algorithm>
#include <map>

#include "archive/catalog.h"
#include "common/results.h"
#include "install/directory_copy.h"
#include "install/directory_delete.h"
#include "platform/core/clock.h"
#include "platform/core/text_utils.h"
#include "platform/files/catalog.h"
#include "platform/files/folders.h"
#include "platform/files/resources.h"
#include "platform/files/volumes.h"
#include "screens/billboard_display.h"
#include "screens/billboards.h"
#include "screens/bundle_media.h"
#include "screens/candidate_volumes.h"
#include "screens/progress.h"

namespace {

constexpr uint64_t kSpareBytes = 10 << 20;  // to be left free, beyond what the install needs
constexpr Ticks kMessageTicks = kTicksPerSecond;

struct CacheFolder {
  FSSpec spec;
  std::map<uint32_t, FSSpec> copies;  // by the billboard's number
};
std::optional<CacheFolder> gBillboardCache;

bool InstallerMediaLocked() {
  const Result<FSSpec> file = GetResFileLocation(CurResFile());
  return file && PBHGetVInfoSync(file->vRefNum).value_or({}).isLocked;
}

Result<FSSpec> FindBillboardInBundle(uint32_t pictureID) {
  return FindMediaFile(NumToString(pictureID), GetBillboardSubDir(pictureID));
}

// Those of the disks whether or not any is shown; in the other modes, as many as the run's first billboard
// counted. Looked up without the stepping's questions, which would leave the first billboard with the last
// one's scaling and display time.
std::vector<uint32_t> BillboardsToCache() {
  std::vector<uint32_t> billboards = BillboardsOfRun();
  int count = billboards.size();
  if (gBBHdrRec.mode == BillboardMode::kPerPackage) count = gPackPicCount;
  if (gBBHdrRec.mode == BillboardMode::kSequence) count = gSeqPicCount;
  billboards.resize(std::clamp<int>(count, 0, billboards.size()));
  return billboards;
}

// Up to the first that cannot be found.
uint64_t GetBillboardSize(const std::vector<uint32_t>& billboards) {
  uint64_t size = 0;
  for (const uint32_t pictureID : billboards) {
    const Result<FSSpec> file = FindBillboardInBundle(pictureID);
    const Result<CatInfo> info = file ? PBGetCatInfoSync(*file) : file.failure();
    if (!info) break;
    // Whole sizes: their low 32 bits alone would take a movie of 4 GB for a small one, and fill the disk.
    size += info->dataLength + info->rsrcLength;
  }
  return size;
}

// Nothing is known about the room on a volume that is no candidate.
bool HasRoomFor(uint64_t size, VRefNum volumeRef) {
  const VolumeRec* volume = FindCandidateVolume(volumeRef);
  if (!volume) return false;
  const uint64_t freeBytes = volume->freeBytes;  // external code may run below, and the list change
  return freeBytes >= NeededSize(volume->blockSize) + size + kSpareBytes;
}

OSErr ShowMessageUntil(Ticks deadline) {
  while (TickCount() < deadline) {
    if (ProgressAbort()) return kUserStopped;
  }
  return noErr;
}

OSErr FillCache(const std::vector<uint32_t>& billboards, FolderID temporary) {
  const FSSpec spec = ItemIn(temporary, "Billboards " + NumToString(TickCount()));
  const Result<FolderID> folder = FSpDirCreate(spec);
  if (!folder) return folder.error();
  gBillboardCache = CacheFolder{spec};

  for (const uint32_t pictureID : billboards) {
    const Result<FSSpec> file = FindBillboardInBundle(pictureID);
    if (!file) return file.error();
    const FSSpec copy = ItemIn(*folder, file->name);
    gBillboardCache->copies[pictureID] = copy;
    // A run may show a billboard twice. Copying it again would fail on the copy already made, and leave the
    // run without its cache.
    if (ItemExists(copy)) continue;
    if (OSErr err = FSpFileCopy(*file, *folder)) return err;
  }
  return noErr;
}

}  // namespace

OSErr CreateBillboardMovieCache() {
  const Ticks start = TickCount();
  if (gBillboardCache) return noErr;
  const std::vector<uint32_t> billboards = BillboardsToCache();
  if (billboards.empty() || !InstallerMediaLocked()) return noErr;
  const Result<FolderID> temporary = FindFolder(kUserDomain, kTemporaryFolderType, kCreateFolder);
  if (!temporary) return noErr;
  const uint64_t size = GetBillboardSize(billboards);
  if (size == 0 || !HasRoomFor(size, temporary->vRefNum)) return noErr;

  Switch2IndeterminateProgress(GetMessage(msg::kPreparing), {.stopEnabled = true});
  ForceProgressUpdate();
  gNextCheckTicks = kLivelyCheckTicks;
  OSErr err = ShowMessageUntil(start + kMessageTicks);
  if (err == noErr) err = FillCache(billboards, *temporary);
  gNextCheckTicks = kOrdinaryCheckTicks;

  if (err != noErr) {
    gBBHdrRec.useCache = false;
    DeleteBillboardMovieCache();
  }
  Switch2NormalProgress();
  ForceProgressUpdate();
  return err;
}

void DeleteBillboardMovieCache() {
  if (!gBillboardCache) return;
  DisposeBillboard();
  DeleteDirectory(std::exchange(gBillboardCache, std::nullopt)->spec);
}

Result<FSSpec> FindBillboardFile(uint32_t pictureID) {
  // A later run may show billboards that the first one did not.
  if (!gBillboardCache || !gBillboardCache->copies.contains(pictureID)) {
    return FindBillboardInBundle(pictureID);
  }
  return gBillboardCache->copies[pictureID];
}
