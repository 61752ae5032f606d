// Searching a volume for items.
#pragma once

#include <memory>

#include "platform/files/catalog.h"

struct DateRange {
  MacDate first = 0;
  MacDate last = UINT32_MAX;  // included
};

// What is left out is not tested.
struct SearchCriteria {
  bool folders = false;             // else files
  std::optional<std::string> name;  // in Mac Roman; its case is ignored, and a long name is tested whole
  bool partialName = false;         // the name need only contain it
  std::optional<OSType> type;
  std::optional<OSType> creator;
  std::optional<DateRange> created;
  std::optional<DateRange> modified;
  std::optional<DirID> parent;  // only what lies directly in that folder
};

// paramErr for a name that is empty or longer than 63 bytes.
OSErr VerifyUserPB(const SearchCriteria& criteria);

// Tests all but `parent` on an entry of `ListFolder`. It goes to the disk only when the name and kind fit.
bool CheckForMatches(const SearchCriteria& criteria, FolderID folder, const FolderEntry& entry);

// Stays on its volume, follows no symbolic link and passes over what it may not read. Items may be changed
// between two calls; the search goes on from where it was.
class CatalogSearch {
 public:
  CatalogSearch(VRefNum volume, SearchCriteria criteria);
  ~CatalogSearch();

  // The next match, or nothing after some milliseconds without one: call again. eofErr at the end.
  Result<std::optional<FSSpec>> PBCatSearch();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
