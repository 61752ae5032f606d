// A search that walks a folder's tree, for a volume or an action that cannot use the catalog search.
#pragma once

#include "platform/files/catalog_search.h"

// Tests the folder itself and all that lies below it, whatever `criteria.parent` says. It follows no symbolic
// link and passes over what it may not read. Each folder is listed once and a change of a folder's date never
// makes it start over: on a live host folders change all the time, and a walk that restarted at each change
// might never end.
class IndexedSearch {
 public:
  IndexedSearch(FolderID start, SearchCriteria criteria) : start_(start), criteria_(std::move(criteria)) {}

  // The next match; eofErr at the end. It serves the interface as it goes, and the user can stop it.
  Result<FSSpec> PBIndexedSearch();

 private:
  struct Level {
    FolderID folder;
    std::vector<FolderEntry> entries;
    size_t next = 0;
  };

  void Descend(FolderID folder);

  std::optional<FolderID> start_;  // until it has been looked at
  SearchCriteria criteria_;
  std::vector<Level> levels_;
};
