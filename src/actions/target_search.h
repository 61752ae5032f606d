// Finds an action's targets, one at a time, so that each is dealt with before the next is looked for.
#pragma once

#include <variant>

#include "actions/action_engine.h"
#include "actions/action_entries.h"
#include "actions/indexed_search.h"

// The folder at which the action's search starts.
Result<FolderID> GetInstallToLocation(const ActionSite& site);

class TargetSearch {
 public:
  TargetSearch(const FileItemRec& entry, FolderID location, ActionMode mode);

  // eofErr when there are no more. An item that is looked up by its name alone can also end the search with
  // kSkipped, when it fails the tests that follow a search.
  Result<FSSpec> Next();

  // It yields one target at most.
  bool LooksUpByName() const { return direct_; }

 private:
  Result<FSSpec> LookUpByName();
  Result<FSSpec> NextOnVolume();
  Result<FSSpec> NextMatch();
  OSErr StartVolume();
  bool MoveToNextVolume();
  bool IsLeftOut(const FSSpec& item) const;

  const FileItemRec& entry_;
  const ActionMode mode_;
  const bool wholeVolume_;
  const bool indexedOnly_;
  const bool direct_;
  FolderID folder_;
  std::variant<std::monostate, CatalogSearch, IndexedSearch> search_;  // of the current volume
};
