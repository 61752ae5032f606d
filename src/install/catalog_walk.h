// The order in which a run installs the entries that the user chose.
#pragma once

#include "platform/core/errors.h"

// Clears what an earlier run has left in the entries.
void ResetRunState();

// The whole catalog in its order, as far as its actions leave that, and then the plain copies on the disks
// that have not had their turn.
OSErr InstallSelectedEntries();

enum class DiskState { kOpen, kOpenIfNeeded };
// The plain copies on the disk of `gSegmentNumber`.
OSErr InstallUnCompFiles(DiskState disk);
// Gives each of the following disks its turn, up to and including `lastDisk`.
OSErr InstallUnCompFilesUpTo(int lastDisk);
