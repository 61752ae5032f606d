// Entries that are not in the archive but lie as plain copies on an installer disk, in a tree of folders that
// repeats the catalog's.
#pragma once

#include "platform/files/file_spec.h"

struct FileItemRec;

enum class PlainCopyPath {
  kOnItsDisk,    // long names, from the topmost ancestor that lies on the entry's own disk
  kFromCatalog,  // short names, from the top level
};

// The plain copy of entry `index` on the current installer disk.
Result<FSSpec> Index2FSSpec(int index, PlainCopyPath path);

// Installs entry `index`, whose working copy is `item`. `destination` goes in as the install folder and comes
// out as the folder that received the file. An update file goes to the temporary folder, and `updateFolder`
// says where the file to update lies. As a shadow, the file goes to the list of shadow files instead.
OSErr Copy1File(FileItemRec& item, int index, FolderID& destination, FolderID& updateFolder, bool asShadow);

// Takes a folder entry's window settings from its plain copy.
OSErr GetFolderInfo(FileItemRec& item, int index);
