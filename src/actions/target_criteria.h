// What an action's targets must be like. A search tests what it can, and the rest is tested on what it finds.
#pragma once

#include "platform/files/catalog_search.h"

struct FileItemRec;

SearchCriteria MakeSearchCriteria(const FileItemRec& entry);

// The names, types, creators and dates that `SearchCriteria` cannot express.
bool PassesTestsAfterSearch(const FSSpec& item, const FileItemRec& entry);

// In place of both, for the one item that has the entry's name.
bool ShortCurcuitSearch(const FSSpec& item, const FileItemRec& entry);

// The last tests, however the item was found: version, emptiness, and being part of a bundle. A folder or a
// bundle comes back in folder form.
std::optional<FSSpec> MakeTarget(const FSSpec& item, const FileItemRec& entry);
