#include "install/shadow_files.h"

#include <algorithm>
#include <map>

#include "archive/catalog.h"
#include "archive/selection.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/fork_copy.h"
#include "install/long_names.h"
#include "install/replace_rules.h"
#include "install/rollback.h"
#include "install/run_flags.h"
#include "screens/progress.h"
#include "shell/settings.h"

namespace {

std::map<uint16_t, std::optional<FSSpec>> gShadowHdl;  // nothing: it was given up

bool IsWanted(const FileItemRec& item) {
  return gEasyInstall ? FileSatisfiesEasyCriteria(item) : FileSatisfiesCustomCriteria(item);
}

// A plain copy that is missing from its disk has left no shadow file.
bool MayBeMissing(uint16_t sourceID) {
  const int source = UniqueID2Index(sourceID);
  return source >= 0 && gfFiles[source].diskNumber != 0 && CheckPrefBit(PrefBit::kSkipMissingSources);
}

class ShadowSource : public ContentSource {
 public:
  ShadowSource(FileItemRec& item, ContentSource* original) : item_(item), original_(original) {}

  OSErr Locate() override {
    if (OSErr err = original_ ? original_->Locate() : noErr) return err;
    const uint16_t id =
        item_.shadowFlags.Has(ShadowFlag::kLinked) ? item_.shadowSourceID() : item_.uniqueID.value();
    const auto listed = gShadowHdl.find(id);
    if (listed == gShadowHdl.end()) {
      if (MayBeMissing(id)) return kSkipped;
      return item_.diskNumber != 0 ? fnfErr : Report(fnfErr);  // a plain copy says nothing of it
    }
    if (!listed->second) return kSkipped;
    const Result<CatInfo> info = GetCatalogNameInfo(*listed->second);
    // Nor of one that it cannot look at.
    if (!info) return item_.diskNumber != 0 ? info.error() : Report(info.error());
    shadow_ = *info;
    return noErr;
  }

  // Both forks, whichever external code wants: the shadow file is what the entry is.
  OSErr Fill(const FSSpec& file, WantedForks /*wanted*/) override {
    OSErr err = Copy(file);
    if (err != noErr) {
      if (OSErr refused = TryReplace(err, file)) return refused;
      err = Copy(file);  // once more
    }
    if (err == noErr) Add2Progress(item_.forkBytes());
    return Report(err);
  }

 private:
  OSErr Copy(const FSSpec& file) const {
    return MyFSpFileCopy(shadow_.spec, file, shadow_.dataLength, shadow_.rsrcLength);
  }

  OSErr TryReplace(OSErr err, const FSSpec& file) {
    if (err == dupFNErr) err = ReplaceFile(file, item_, item_.replaceFlags);
    return ReportCreationError(err);
  }

  OSErr Report(OSErr err) const { return ReportExtractionError(err, NameOnDisk(item_)); }

  FileItemRec& item_;
  ContentSource* original_;
  CatInfo shadow_;
};

}  // namespace

bool NeedToExtractCaster(int index) {
  const FileItemRec& source = gfFiles[index];
  if (!source.IsFile() || !source.shadowFlags.Has(ShadowFlag::kShadow)) return false;
  const auto isWantedCopy = [&](const FileItemRec& item) {
    return item.shadowFlags.Has(ShadowFlag::kLinked) && item.crc == source.uniqueID && IsWanted(item);
  };
  return IsWanted(source) || FileInShadowFolderList(source.uniqueID) ||
         std::ranges::any_of(gfFiles, isWantedCopy);
}

bool IsSourceOfAWantedCopy(int index) {
  const FileItemRec& source = gfFiles[index];
  if (!source.IsFile() || !source.shadowFlags.Has(ShadowFlag::kShadow)) return false;
  return std::ranges::any_of(gfFiles, [&](const FileItemRec& item) {
    return item.shadowFlags.Has(ShadowFlag::kLinked) && item.shadowSourceID() == source.uniqueID &&
           IsWanted(item);
  });
}

void AddFSSpec2ShadowHdl(uint16_t sourceID, const FSSpec& file) { gShadowHdl[sourceID] = file; }

void GiveUpShadowFile(uint16_t sourceID) {
  if (const std::optional<FSSpec> file = std::exchange(gShadowHdl[sourceID], std::nullopt)) {
    DiscardItem(*file);
  }
}

bool FindShadowFile(uint16_t sourceID) { return gShadowHdl.contains(sourceID); }

void KillShadowFilesHandle() {
  for (const auto& [id, file] : std::exchange(gShadowHdl, {})) {
    if (file) DiscardItem(*file);
  }
}

bool ComesFromShadowFile(const FileJob& job) {
  return job.item.shadowFlags.Has(ShadowFlag::kLinked) ||
         (job.item.shadowFlags.Has(ShadowFlag::kShadow) && !job.asShadow);
}

OSErr InstallFromShadowFile(FileJob& job, ContentSource* original) {
  ShadowSource source(job.item, original);
  return InstallFile(job, source);
}

ShadowFolderMarks::ShadowFolderMarks() {
  for (int index = 0; index < gnFiles; ++index) {
    FileItemRec& item = gfFiles[index];
    if (!item.shadowFlags.Has(ShadowFlag::kInShadowFolder)) continue;
    if (!item.shadowFlags.Has(ShadowFlag::kShadow)) marked_.push_back(index);
    item.shadowFlags.Set(ShadowFlag::kShadow);
    gShadowFolderList.push_back(item.uniqueID);
  }
}

ShadowFolderMarks::~ShadowFolderMarks() {
  for (const int index : marked_) gfFiles[index].shadowFlags.Clear(ShadowFlag::kShadow);
  gShadowFolderList.clear();
}

ShadowFolderStandIn::ShadowFolderStandIn(int index, FolderID place)
    : folder_(gfFiles[index], FileItemRec(gfFiles[index])) {
  gfFiles[index].SetInstalledFolder(place);
  gfFiles[index].flags.Set(ItemFlag::kCreated);
  gfFiles[index].pathResolved = true;
  for (int inside = index + 1, end = EndOfContents(index); inside < end; ++inside) {
    FileItemRec& item = gfFiles[inside];
    if (!item.IsAction()) item.ForgetInstallation();
    if (item.IsFolder()) item.SetFolderIsNew(true);
  }
}
