/*
 * Searches a volume step by step, so that a program can go on working between calls. CatalogSearch
 * keeps a stack of folder listings; each step takes one entry from the topmost, enters it if it is
 * a folder, and hands it to CheckForMatches. That function tests kind and name from the listing
 * first and asks the catalog only for what is left. PBCatSearch repeats steps until it has a
 * match, its time is up or the stack is empty.
 */
#include "platform/files/catalog_search.h"

#include <chrono>

#include "platform/core/text_utils.h"
#include "platform/files/host_names.h"

namespace {

constexpr std::chrono::milliseconds kTimeSlice{20};
constexpr size_t kEntriesBetweenClockReadings = 64;

// Needs `criteria.name` to be set. A partial search tries each starting point while enough bytes
// are left: "me" is found in "Read Me" at offset 5.
bool NameFits(const SearchCriteria& criteria, std::string_view name) {
  const std::string_view wanted = *criteria.name;
  if (!criteria.partialName) return EqualString(name, wanted, TextMatch::kIgnoreCase);
  for (; name.size() >= wanted.size() && !name.empty(); name.remove_prefix(1)) {
    if (EqualString(name.substr(0, wanted.size()), wanted, TextMatch::kIgnoreCase)) return true;
  }
  return false;
}

bool WholeNameFits(const SearchCriteria& criteria, std::string_view shortName) {
  // A shortened name has a '#' in it. Only names with one cost a lookup of the whole name.
  return NameFits(criteria,
                  shortName.find('#') == std::string_view::npos ? shortName : host::WholeName(shortName));
}

bool IsWithin(const std::optional<DateRange>& range, MacDate date) {
  return !range || (date >= range->first && date <= range->last);
}

}  // namespace

OSErr VerifyUserPB(const SearchCriteria& criteria) {
  return criteria.name && (criteria.name->empty() || criteria.name->size() > Str63::capacity()) ? paramErr
                                                                                                : noErr;
}

bool CheckForMatches(const SearchCriteria& criteria, FolderID folder, const FolderEntry& entry) {
  if (entry.isFolder != criteria.folders || (criteria.name && !WholeNameFits(criteria, entry.name))) {
    return false;
  }
  const FSSpec item = ItemIn(folder, entry.name);
  // The listing may be older than what was done about an earlier match.
  if (!criteria.type && !criteria.creator && !criteria.created && !criteria.modified) return ItemExists(item);
  const Result<CatInfo> info = PBGetCatInfoSync(item);
  return info && (!criteria.type || info->finderInfo.fdType == *criteria.type) &&
         (!criteria.creator || info->finderInfo.fdCreator == *criteria.creator) &&
         IsWithin(criteria.created, info->creationDate) &&
         IsWithin(criteria.modified, info->modificationDate);
}

struct CatalogSearch::State {
  struct Level {
    FolderID folder;
    std::vector<FolderEntry> entries;
    size_t next = 0;
  };

  // A folder that cannot be listed becomes an empty level, which the next step removes.
  void Enter(FolderID folder) { levels.push_back({folder, ListFolder(folder).value_or({})}); }

  // Looks at one entry.
  std::optional<FSSpec> Step() {
    Level& level = levels.back();
    if (level.next == level.entries.size()) {
      levels.pop_back();
      return std::nullopt;
    }
    // Both are copies, because Enter adds to `levels` and may move them in memory, which would
    // leave `level` dangling.
    const FolderID folder = level.folder;
    const FolderEntry entry = level.entries[level.next++];
    if (entry.isFolder && !criteria.parent) {
      if (const Result<FolderID> inner = FSpGetDirectoryID(ItemIn(folder, entry.name))) Enter(*inner);
    }
    if (!CheckForMatches(criteria, folder, entry)) return std::nullopt;
    return ItemIn(folder, entry.name);
  }

  SearchCriteria criteria;
  std::vector<Level> levels;
};

CatalogSearch::CatalogSearch(VRefNum volume, SearchCriteria criteria)
    : state_(std::make_unique<State>(State{std::move(criteria)})) {
  // The criteria are read from the state, as the parameter has been moved from.
  state_->Enter({volume, state_->criteria.parent.value_or(fsRtDirID)});
}

// It stands here because unique_ptr needs the complete State to delete it.
CatalogSearch::~CatalogSearch() = default;

Result<std::optional<FSSpec>> CatalogSearch::PBCatSearch() {
  if (const OSErr err = VerifyUserPB(state_->criteria)) return Failure(err);
  const auto end = std::chrono::steady_clock::now() + kTimeSlice;
  for (size_t steps = 1; !state_->levels.empty(); ++steps) {
    if (std::optional<FSSpec> match = state_->Step()) return match;
    // `steps` starts at 1, so the clock is first read after 64 entries, and each call makes
    // progress however slow the disk is.
    if (steps % kEntriesBetweenClockReadings == 0 && std::chrono::steady_clock::now() > end) {
      return std::optional<FSSpec>();
    }
  }
  return Failure(eofErr);
}
