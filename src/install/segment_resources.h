// A segment may be an application of another archive, whose own resources then serve the entries on its disk.
#pragma once

#include <cstdint>

#include "platform/files/fsspec.h"

// The sub-disk whose entries take the resources that are open.
extern uint32_t gSubDisk;

// Whether the segment is the data of an installer application: the data fork of a file of type 'APPL', or the
// data of a bundle.
bool IsApplicationSegment(RefNum segment);
// Opens and localises the resources of the application whose data fork, or bundle, holds this fork.
void OpenSubResFile(RefNum segment);
// Gives the entries of `gSubDisk` the resource file that is open, `gResRefNum`.
void SetFilesResRefNum();
// The installer's own resources serve again. The entries that had those of the disk are marked as having
// none, and the walk goes back to their disk for them.
void CloseSubResFile();
