// Entries that are not in the archive but lie as plain copies on an installer disk, in a tree of folders that
// repeats the catalog's.
#pragma once

#include "install/file_installer.h"

// The plain copy of entry `index` on the current disk.
Result<FSSpec> Index2FSSpec(int index);

// Installs a file from its plain copy, whose lengths, dates, type and creator it takes. There is no checksum.
OSErr Copy1File(FileJob& job);

// Takes a folder entry's window settings from its plain copy, if it has one.
void GetFolderInfo(FileItemRec& item, int index);
