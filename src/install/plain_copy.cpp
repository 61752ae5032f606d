#include "install/plain_copy.h"

#include <algorithm>

#include "archive/catalog.h"
#include "common/file_layer.h"
#include "common/results.h"
#include "common/unicode_text.h"
#include "install/folder_creation.h"
#include "install/fork_copy.h"
#include "install/long_names.h"
#include "install/segments.h"
#include "install/shadow_files.h"
#include "platform/files/names.h"
#include "shell/settings.h"

namespace {

// The entry, and the folders above it up to the highest that lies on the same disk, outermost first. A CD has
// them all.
std::vector<int> PathOnDisk(int index) {
  std::vector<int> path = {index};
  size_t length = 1;
  while (const std::optional<int> folder = EnclosingEntry(path.back())) {
    path.push_back(*folder);
    if (gIsCD || gfFiles[*folder].diskNumber == gfFiles[index].diskNumber) length = path.size();
  }
  return {path.rend() - length, path.rend()};
}

Result<CatInfo> FindPlainCopy(int index) {
  const Result<FSSpec> copy = Index2FSSpec(index);
  return copy ? GetCatalogNameInfo(*copy) : copy.failure();
}

void TakeAttributes(FileItemRec& item, const CatInfo& copy) {
  item.creationDate = copy.creationDate;
  item.modificationDate = copy.modificationDate;
  item.fileType = copy.finderInfo.fdType;
  item.fileCreator = copy.finderInfo.fdCreator;
  if (CheckPrefBit(PrefBit::kFinderInfoFromSource)) {
    item.finderLocation = std::bit_cast<BeU32>(copy.finderInfo.fdLocation);
  }
}

class DiskSource : public ContentSource {
 public:
  DiskSource(FileItemRec& item, int index) : item_(item), index_(index) {}

  OSErr Locate() override {
    const Result<CatInfo> copy = FindPlainCopy(index_);
    if (!copy || copy->isFolder) return ReportMissing(copy ? fnfErr : copy.error());
    copy_ = *copy;
    TakeAttributes(item_, copy_);
    return noErr;
  }

  OSErr Fill(const FSSpec& file, WantedForks wanted) override {
    if (file == copy_.spec) return kSkipped;  // the destination is where the copy lies, and it is aside now
    if (OSErr err = FillFork(file, Fork::kData, wanted,
                             {.length = copy_.dataLength, .progressBound = item_.dataLength})) {
      return err;
    }
    return FillFork(file, Fork::kResource, wanted,
                    {.length = copy_.rsrcLength, .progressBound = item_.rsrcLength});
  }

 private:
  OSErr ReportMissing(OSErr err) const {
    if (CheckPrefBit(PrefBit::kSkipMissingSources)) return kSkipped;
    return TellUserAboutFile(msg::kCannotOpenFile, err, NameOnDisk(item_));
  }

  OSErr FillFork(const FSSpec& file, Fork fork, WantedForks wanted, ByteCopy copy) const {
    if (copy.length == 0) return noErr;
    const Result<RefNum> from = OpenFile(copy_.spec, fsRdPerm, fork);
    if (!from) return ReportMissing(from.error());
    const ScopedFork source(*from);
    const Result<RefNum> to = wanted.Has(fork) ? OpenFile(file, fsRdWrPerm, fork) : 0;
    if (!to) return ReportMissing(to.error());
    ScopedFork destination(*to);

    copy.source = source;
    copy.destination = destination;
    OSErr err = copyBytes(copy);
    if (err == noErr) err = destination.Close();
    return GenericReadUser(msg::kCannotInstallFile, err, NameOnDisk(item_));
  }

  FileItemRec& item_;
  const int index_;
  CatInfo copy_;
};

}  // namespace

Result<FSSpec> Index2FSSpec(int index) {
  Result<FSSpec> item = ItemIn({gVolume, gSourceDirID}, {});
  for (const int step : PathOnDisk(index)) {
    const Result<FolderID> folder = item ? FSpGetDirectoryID(*item) : item.failure();
    if (!folder) return folder.failure();
    const FileItemRec& entry = gfFiles[step];
    const std::string_view name = entry.displayName.empty() ? entry.name.view() : entry.displayName.view();
    item = FSMakeFSRefUnicode(*folder, MyCFStringCreateWithBytes(name));
  }
  return item;
}

OSErr Copy1File(FileJob& job) {
  DiskSource source(job.item, job.index);
  if (!ComesFromShadowFile(job)) return InstallFile(job, source);
  // A shadow file has the contents of its plain copy, but not its dates and type. An entry that copies
  // another's shadow file keeps those of its catalog record.
  return InstallFromShadowFile(job, job.item.shadowFlags.Has(ShadowFlag::kLinked) ? nullptr : &source);
}

void GetFolderInfo(FileItemRec& item, int index) {
  const Result<CatInfo> copy = FindPlainCopy(index);
  if (!copy || !copy->isFolder) return;
  FInfo window = copy->finderInfo;
  window.fdFlags = item.finderFlags;
  std::ranges::copy(BytesOf(window), item.finderInfoBytes().begin());
  item.dataForkOffset = copy->extendedInfo.frScroll;
}
