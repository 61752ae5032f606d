#include "actions/target_search.h"

#include "actions/item_tests.h"
#include "actions/target_criteria.h"
#include "common/results.h"
#include "install/destination_folders.h"
#include "install/segments.h"
#include "install/stop_polling.h"
#include "platform/core/clock.h"
#include "platform/core/text_encoding.h"
#include "platform/files/names.h"
#include "platform/files/volumes.h"
#include "screens/candidate_volumes.h"
#include "screens/progress.h"
#include "shell/settings.h"

namespace {

constexpr Ticks kTicksBeforeSearchProgress = 20;

bool CoversWholeVolume(SearchLocation location) {
  using enum SearchLocation;
  return location == kInstallVolume || location == kFirstVolume || location == kInstallFolder ||
         location == kAllVolumes;
}

bool VolumeSupportsCatSearch(VRefNum volume, const FileItemRec& entry) {
  const VolumeRec* candidate = FindCandidateVolume(volume);
  return candidate && candidate->supportsCatSearch &&
         !(entry.HasActionFlag(ActionFlag::kGatherFirst) && RemoteVolume(volume));
}

OSErr CheckVolume(VRefNum volume, const FileItemRec& entry) {
  if (UFSVolume(volume) && !gInstallType.privilegeFlags.Has(PrivilegeFlag::kAcceptUFS)) return eofErr;
  if (RemoteVolume(volume) && !gInstallType.volumeFlags.Has(VolumeFlag::kAcceptForeign)) return eofErr;
  const bool locked = PBHGetVInfoSync(volume).value_or({}).isLocked;
  return locked && !entry.HasActionFlag(ActionFlag::kSearchLockedVolumes) ? vLckdErr : noErr;
}

bool TakesTargetAway(const FileItemRec& entry) {
  using enum ActionKind;
  return entry.IsAction(kDelete) || entry.IsAction(kMove) || entry.IsAction(kRename);
}

void AnnounceSearch() {
  SetProgressReadWrite(gInstallType.installKind == InstallKind::kOtherWording ? msg::kStateRemoving
                                                                              : msg::kStateSearching);
  gSearching = true;
  gSearchTime = TickCount() + kTicksBeforeSearchProgress;
  gNextCheckTicks = kLivelyCheckTicks;
}

}  // namespace

Result<FolderID> GetInstallToLocation(const ActionSite& site) {
  const SearchLocation location = site.entry.searchLocation();
  switch (location) {
    using enum SearchLocation;
    case kInstallVolume: return FolderID{gVolume, fsRtDirID};
    case kFirstVolume:
    case kAllVolumes: return FirstCandidateRoot();
    case kInstallFolder:
    case kOwnFolder:
    case kCurrentFolder: return site.current;
    default: break;
  }
  if (location < SearchLocation::kFirstInstallLocation) return Failure(fnfErr);

  FolderID folder = site.current;
  const LocationRequest request = {.index = site.index,
                                   .kind = LocationKind(int(location) - kSearchLocationBias),
                                   .linkedID = site.entry.otherEntryID(),
                                   .volumeSelector = site.entry.volSelector,
                                   .prompt = msg::kPromptSearch};
  if (OSErr err = GetExtractDirID2(request, folder)) return Failure(err);
  return folder;
}

TargetSearch::TargetSearch(const FileItemRec& entry, FolderID location, ActionMode mode)
    : entry_(entry),
      mode_(mode),
      wholeVolume_(CoversWholeVolume(entry.searchLocation())),
      indexedOnly_(!wholeVolume_ && entry.HasActionFlag(ActionFlag::kNoCatalogSearch)),
      direct_(entry.criteriaFlags.Has(Criterion::kName) && entry.nameMode() == NameMode::kIs &&
              !wholeVolume_ && !indexedOnly_ && !entry.HasActionFlag(ActionFlag::kGatherFirst)),
      folder_(location) {
  if (direct_) return;
  // So that the catalog holds what the run has written so far.
  FlushVol(location.vRefNum);
  AnnounceSearch();
}

Result<FSSpec> TargetSearch::Next() {
  if (direct_) return LookUpByName();
  while (true) {
    Result<FSSpec> target = NextOnVolume();
    const bool volumeIsDone = target.error() == eofErr || target.error() == vLckdErr;
    if (!volumeIsDone || entry_.searchLocation() != SearchLocation::kAllVolumes) return target;
    if (!MoveToNextVolume()) return Failure(eofErr);
  }
}

Result<FSSpec> TargetSearch::LookUpByName() {
  // No name stands for the folder itself, which must not go because a variable has turned out empty.
  if (entry_.name.empty() && TakesTargetAway(entry_)) return Failure(eofErr);
  const FSSpec item = ItemIn(folder_, entry_.name);
  if (!ShortCurcuitSearch(item, entry_)) return Failure(eofErr);
  const std::optional<FSSpec> target = MakeTarget(item, entry_);
  if (!target) return Failure(kSkipped);
  return *target;
}

Result<FSSpec> TargetSearch::NextOnVolume() {
  if (std::holds_alternative<std::monostate>(search_)) {
    if (OSErr err = StartVolume()) return Failure(err);
  }
  while (true) {
    Result<FSSpec> item = NextMatch();
    if (!item) return item;
    if (!PassesTestsAfterSearch(*item, entry_) || IsLeftOut(*item)) continue;
    if (const std::optional<FSSpec> target = MakeTarget(*item, entry_)) return *target;
  }
}

Result<FSSpec> TargetSearch::NextMatch() {
  if (auto* indexed = std::get_if<IndexedSearch>(&search_)) return indexed->PBIndexedSearch();
  while (true) {
    // No step is begun after a stop: each would hand on a match of its own, and the stop would stop nothing.
    if (gAbortErr != noErr) return Failure(gAbortErr);
    const Result<std::optional<FSSpec>> step = std::get<CatalogSearch>(search_).PBCatSearch();
    const OSErr stop = GiveProgressTime();
    // A match that came with the stop is still judged and handed on; the search then ends with the stop.
    if (step && *step) return **step;
    if (stop != noErr) return Failure(stop);
    if (!step) return step.failure();
  }
}

OSErr TargetSearch::StartVolume() {
  const VRefNum volume = folder_.vRefNum;
  if (OSErr err = CheckVolume(volume, entry_)) return err;
  if (mode_ != ActionMode::kFirstMatch) {
    SetProgressFileName(ToUTF8(FSGetUnicodeName(ItemIn({volume, fsRtDirID}, {})).value_or({})));
  }

  SearchCriteria criteria = MakeSearchCriteria(entry_);
  if (!wholeVolume_) criteria.parent = folder_.dirID;
  if (!indexedOnly_ && VolumeSupportsCatSearch(volume, entry_)) {
    search_.emplace<CatalogSearch>(volume, std::move(criteria));
  } else {
    search_.emplace<IndexedSearch>(folder_, std::move(criteria));
  }
  return noErr;
}

bool TargetSearch::MoveToNextVolume() {
  const int current = FindCandidateVolume(folder_.vRefNum) ? vRefNum2Index(folder_.vRefNum) : 0;
  if (current + 1 >= gNumDrives) return false;
  folder_ = {gCandidateHdl[current + 1].vRefNum, fsRtDirID};
  search_.emplace<std::monostate>();
  return true;
}

bool TargetSearch::IsLeftOut(const FSSpec& item) const {
  return (wholeVolume_ && ItemInTrash(item)) ||
         (!entry_.HasActionFlag(ActionFlag::kIncludeAliases) && ItemIsAlias(item)) ||
         (gInstallType.optionBits.Has(OptionBit::kSearchSkipsInvisibles) && ItemIsInvisible(item));
}
