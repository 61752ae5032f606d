// Making the folders of the catalog. `GetPathDirID` (common/paths.h) makes those around an entry.
#pragma once

#include "archive/file_item.h"

// The index of the folder entry that entry `index` lies in.
std::optional<int> EnclosingEntry(int index);

struct FoundFolder {
  FolderID id;
  bool existed = false;
};

// Finds the folder that the entry names in `parent`, or creates it with the entry's owner and mode, and logs
// it. The entry's name becomes the one that it has there. A file in the way is settled by
// `FileFolderReplace`; during an uninstall it gives fnfErr. No message is shown.
Result<FoundFolder> CreateDirectoryErr(FileItemRec& entry, FolderID parent);

// Creates folder entry `index` as the install walk comes to it, with its external code. `folder` is the
// install folder.
OSErr InstallFolder(FileItemRec& item, int index, FolderID folder);
