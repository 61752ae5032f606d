// Reads the archive at start-up.
#pragma once

#include "platform/files/file_spec.h"

extern RefNum gSeg1RefNum;  // the first segment, which stays open for the install; 0 or -1 while it is closed

// Loads the requirement list, the variables and the catalog. `program` is the executable, whose own data fork
// is the archive when it has no bundle. For an archive of several segments it may launch a copy of the
// installer on the hard disk and end this one. archive/format.h has the errors.
OSErr GetArchiveData(const FSSpec& program);

// Gives the entries that are copies of a shadow item that item's disk.
void FixShadowInstallDisks();
