// Two adjustments of the folder that the user chose.
#pragma once

#include "platform/files/fsspec.h"

// When the product names a folder of its own for everything, moves `gDirID` into that folder, creating it.
// When it cannot be made, `gDirID` stays.
void CheckMagicFolder();
// Deletes that folder from `parent`, if it holds no more than the log, and logs it.
void DeleteMagicFolder(FolderID parent);

// When the destination is named like the archive's top folder, moves `gDirID` up, so that it becomes that
// folder and not its parent.
void CheckForDupeFolder();
