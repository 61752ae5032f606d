// A segment may be an application of another archive, whose own resources then serve the entries on its disk.
#pragma once

#include "platform/files/fsspec.h"

// Opens and localises the resources of the application whose data fork, or bundle, holds this fork.
void OpenSubResFile(RefNum segment);
// The installer's own resources serve again.
void CloseSubResFile();
