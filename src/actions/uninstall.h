// Removes from the destination what the catalog says that an install puts there.
#pragma once

#include "platform/files/fsspec.h"

// The whole uninstall, from its question to its last screen. `chosenDirID` is the destination as the user
// chose it, before the install folder was applied. False when the user declined, and nothing was done.
bool DoRemoveItems(DirID chosenDirID);
