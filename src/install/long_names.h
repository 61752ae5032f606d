// Entries whose names do not fit 31 bytes. Such an item is created under its long name from the start: the
// name in its `FSSpec` is then the shortened form that stands for it.
#pragma once

#include "archive/file_item.h"

extern bool gPatchLongFileNames;  // the volume has long names; without them every entry uses its short one

// The item that the entry names in a folder, whether or not it exists. bdNamErr for a name that could lead
// anywhere else.
Result<FSSpec> EntryItemIn(FolderID folder, const FileItemRec& item);

// The existing item with the entry's long name. kSkipped when it has none, paramErr when there is no such
// item.
Result<FSSpec> GetLongFileNameFSRef(const FileItemRec& item, FolderID folder);
// Deletes that item.
OSErr DeleteLongFileName(const FileItemRec& item, FolderID folder);

// The entry's long name when that is in use, else its short one.
Str255 NameOnDisk(const FileItemRec& item);

// "Volume:Folder:leaf", for the log.
CFString GetFullPathNameLog(FolderID folder, std::string_view leaf = {});
