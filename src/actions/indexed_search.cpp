#include "actions/indexed_search.h"

#include "install/stop_polling.h"

void IndexedSearch::Descend(FolderID folder) {
  if (Result<std::vector<FolderEntry>> entries = ListFolder(folder)) {
    levels_.push_back({folder, std::move(*entries)});
  }
}

Result<FSSpec> IndexedSearch::PBIndexedSearch() {
  if (start_) {
    if (OSErr err = VerifyUserPB(criteria_)) return Failure(err);
    const Result<CatInfo> start = PBGetCatInfoSync(*std::exchange(start_, std::nullopt));
    if (!start) return start.failure();
    Descend(start->folder());
    if (CheckForMatches(criteria_, start->spec.parent(), {start->spec.name, true})) return start->spec;
  }

  while (!levels_.empty()) {
    if (OSErr err = GiveProgressTime()) return Failure(err);

    Level& level = levels_.back();
    if (level.next == level.entries.size()) {
      levels_.pop_back();
      continue;
    }
    const FolderEntry& entry = level.entries[level.next++];
    const bool matches = CheckForMatches(criteria_, level.folder, entry);
    if (!matches && !entry.isFolder) continue;

    const FSSpec item = ItemIn(level.folder, entry.name);
    if (entry.isFolder) {
      if (const Result<FolderID> folder = FSpGetDirectoryID(item)) Descend(*folder);
    }
    if (matches) return item;
  }
  return Failure(eofErr);
}
