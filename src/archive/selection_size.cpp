/*
 * Adds up the disk space, the plain bytes and the number of files for a selection in one walk over
 * the catalog. The walk goes in catalog order, because it keeps a stack of the folders around the
 * current entry and measures a linked shadow folder from an earlier source. Each file that takes
 * part is put to external code, whose answers in gPBExtern decide which forks count on disk. The
 * result for the whole selection is kept until gRecalcSelSize is set again, while an outsideOnly
 * query returns its own sum and leaves the kept sizes alone.
 */
#include "archive/selection_size.h"

#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "archive/requirements.h"
#include "archive/selection.h"
#include "common/paths.h"
#include "install/destination_folders.h"
#include "install/segments.h"
#include "platform/core/scope_exit.h"
#include "screens/destination.h"
#include "shell/external_code.h"
#include "shell/settings.h"

uint64_t gSelectedSize = 0;
bool gRecalcSelSize = true;
uint64_t gInstallSize = 0;
// Every walk starts this again from 0, and a file is counted even if external code then skips it.
uint32_t gFileInstallCount = 0;

namespace {

constexpr int kSlackBlocks = 8;

struct Place {
  LocationKind kind;
  bool mergesIntoFile = false;
};

// An entry that is merged goes where its target goes.
Place FindMergeToExtLoc(LocationKind kind, int index) {
  const std::optional<int> target =
      kind == LocationKind::kMerge ? EarlierEntry(gfFiles[index].linkedID, index) : std::nullopt;
  // Without a target the kind stays kMerge, which does not count as being at the destination.
  if (!target) return {kind};
  return {gfFiles[*target].locationKind, !gfFiles[*target].IsFolder()};
}

bool IsAtDestination(LocationKind kind) {
  return kind == LocationKind::kInstallFolder || kind == LocationKind::kAskUser ||
         kind == LocationKind::kMergeInInstallFolder;
}

uint64_t AddExtraPackageSize(bool allPackages) {
  uint64_t size = 0;
  for (const PackageRec& package : gPackages) {
    if (allPackages || package.checkState == CheckState::kOn) size += package.extraSize;
  }
  return size;
}

// A file in a shadow folder is extracted once, however many copies are made. True the first time.
bool ClaimShadow(FileItemRec& file) {
  const bool first = !file.shadowFlags.Has(ShadowFlag::kCounted);
  file.shadowFlags.Set(ShadowFlag::kCounted);
  return first;
}

// One pass over the catalog.
class SizeWalk {
 public:
  // At least 1, since Rounded divides by it.
  explicit SizeWalk(const SizeQuery& query) : query_(query), blockSize_(std::max(query.blockSize, 1U)) {}

  void Visit(int index) {
    FileItemRec& item = gfFiles[index];
    // Clears what an earlier walk left, before any test can leave the entry out. A linked folder
    // relies on this having been done for the files of its source.
    item.shadowFlags.Clear(ShadowFlag::kCounted);
    // Even a folder that takes no part must be entered, because files inside it may still inherit
    // its place.
    if (item.IsFolder()) EnterFolder(index);
    if (!TakesPart(item)) return;
    if (!item.IsFolder()) return AddFile(index);
    if (query_.outsideOnly || !item.shadowFlags.Has(ShadowFlag::kLinked)) return;
    if (const std::optional<int> source = EarlierEntry(item.shadowSourceID(), index)) {
      onDisk_ += GetSizeOfDirectory(*source);
    }
  }

  // With blocks of 4096 bytes the slack adds 32768, but a walk that found nothing stays at 0.
  uint64_t bytesOnDisk() const { return onDisk_ == 0 ? 0 : onDisk_ + kSlackBlocks * blockSize_; }
  uint64_t plainBytes() const { return plain_; }

 private:
  // With blocks of 4096 bytes, 4097 becomes 8192 and 0 stays 0.
  uint64_t Rounded(uint64_t length) const { return (length + blockSize_ - 1) / blockSize_ * blockSize_; }

  bool TakesPart(const FileItemRec& item) const {
    if (item.IsAction()) return false;
    if (query_.easyInstall) return item.flags.Has(ItemFlag::kEasy) && EasyNonListPackage(item) != kNoPackage;
    return FileInNonListPackage(item) != kNoPackage &&
           (item.IsFolder() || !testsRequirements_ || ValidFile4Install(item));
  }

  void EnterFolder(int index) {
    while (!folders_.empty() && gfFiles[folders_.back()].depth >= gfFiles[index].depth) folders_.pop_back();
    // Folders at the same depth or deeper have been left by now, so depths on the stack strictly
    // increase: 1, 2, 3 followed by a folder at 2 leaves 1, 2.
    folders_.push_back(index);
  }

  // The nearest folder around the item that has a place of its own decides.
  LocationKind GetParentInstallLoc(const FileItemRec& item) const {
    LocationKind kind = item.locationKind;
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      // Only folders pop the stack, so after a folder ends, a file beside it still finds it here
      // and must pass over it.
      if (gfFiles[*folder].depth >= item.depth) continue;
      kind = gfFiles[*folder].locationKind;
      if (kind != LocationKind::kInstallFolder && kind != LocationKind::kAskUser) {
        return FindMergeToExtLoc(kind, *folder).kind;
      }
    }
    return kind;
  }

  bool ExternalCodeWants(FileItemRec& file) const {
    // GetSelectedSize puts the former value back when the walk ends.
    if (query_.useItemResFile) gResRefNum = file.resRefNum;
    FolderID destination = ChosenDestination();
    return CheckCodeResource(file, destination, file.codeBeforeID, CodeMessage::kItemSize) == noErr &&
           !gPBExtern.SkipsItem();
  }

  void AddFile(int index) {
    FileItemRec& file = gfFiles[index];
    ++gFileInstallCount;
    if (!ExternalCodeWants(file)) return;
    // Whole plain lengths, whichever forks external code wants.
    plain_ += file.forkBytes();

    const bool inherits = query_.outsideOnly && file.locationKind == LocationKind::kInstallFolder;
    const Place place =
        FindMergeToExtLoc(inherits ? GetParentInstallLoc(file) : file.locationKind.value(), index);
    if (query_.outsideOnly && IsAtDestination(place.kind)) return;

    const uint64_t forks = (gPBExtern.WantsDataFork() ? Rounded(file.dataLength) : 0) +
                           (gPBExtern.WantsResourceFork() ? Rounded(file.rsrcLength) : 0);
    // Merging into a file counts the forks twice: 8192 bytes become 16384.
    onDisk_ += place.mergesIntoFile ? 2 * forks : forks;
    const bool inShadowFolder = forks > 0 && file.shadowFlags.Has(ShadowFlag::kInShadowFolder);
    // The extracted original needs room besides the copy. For a file in a shadow folder it is
    // added once, and a file with no bytes to write leaves the claim open.
    if (file.shadowFlags.Has(ShadowFlag::kShadow) || (inShadowFolder && ClaimShadow(file))) onDisk_ += forks;
    onDisk_ += GetTargetFileSize(file);
  }

  // An update file has the size of what it produces in place of a version.
  uint64_t GetTargetFileSize(const FileItemRec& file) const {
    return FileIsUpdateFile(file) ? Rounded(file.version) : 0;
  }

  // What one more copy of a shadow folder needs. Its files are added to the plain bytes and to the count.
  uint64_t GetSizeOfDirectory(int source) {
    uint64_t size = 0;
    for (int i = source + 1, end = EndOfContents(source); i < end; ++i) {
      FileItemRec& file = gfFiles[i];
      if (!file.IsFile() || file.locationKind != LocationKind::kInstallFolder) continue;
      const uint64_t forks = Rounded(file.dataLength) + Rounded(file.rsrcLength);
      // If the source's own files were not counted, the first linked folder bears the extraction
      // too: forks of 8192 bytes add 16384 for it and 8192 for the next.
      size += ClaimShadow(file) ? 2 * forks : forks;
      plain_ += file.forkBytes();
      ++gFileInstallCount;
    }
    return size;
  }

  const SizeQuery query_;
  const uint64_t blockSize_;
  // Settled once for each walk.
  const bool testsRequirements_ = CheckPrefBit(PrefBit::kAlwaysTestRequirements) || CustomItemSelected();
  std::vector<int> folders_;  // the last folder seen, and those around it
  uint64_t onDisk_ = 0;
  uint64_t plain_ = 0;
};

}  // namespace

uint64_t GetSelectedSize(const SizeQuery& query) {
  // The kept result does not record its query, so set gRecalcSelSize before asking with another
  // block size or kind of install.
  if (!gRecalcSelSize && !query.outsideOnly) return gSelectedSize;

  const ScopedValue keepResFile(gResRefNum, RefNum{gResRefNum});
  gFileInstallCount = 0;
  SizeWalk walk(query);
  for (int index = 0; index < gnFiles; ++index) walk.Visit(index);
  if (query.outsideOnly) return walk.bytesOnDisk();

  gInstallSize = walk.plainBytes();
  // Extra package bytes are neither rounded nor given slack, and they count even when no file
  // does.
  gSelectedSize = walk.bytesOnDisk() + AddExtraPackageSize(query.easyInstall);
  gRecalcSelSize = false;
  return gSelectedSize;
}
