// Entries whose names do not fit 31 bytes. Such an item is created under its long name from the start: the
// name in its `FSSpec` is then the shortened form that stands for it.
#pragma once

#include "archive/file_item.h"

extern bool gPatchLongFileNames;  // the volume has long names; without them every entry uses its short one

// Whether the entry's item goes by its long name.
bool UsesLongName(const FileItemRec& item);

// The item that a working copy names in a folder, whether or not it exists. bdNamErr for a name that could
// lead anywhere else.
Result<FSSpec> EntryItemIn(FolderID folder, const FileItemRec& item);
// The same for an entry of the catalog itself, whose name still has its variables.
Result<FSSpec> CatalogItemIn(FolderID folder, FileItemRec entry);
// The same for a name.
Result<FSSpec> NamedItemIn(FolderID folder, std::string_view name);

// The entry's long name when that is in use, else its short one.
Str255 NameOnDisk(const FileItemRec& item);

// "Volume:Folder:leaf", for the log.
CFString GetFullPathNameLog(FolderID folder, std::string_view leaf = {});
