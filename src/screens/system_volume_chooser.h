// Which volume's System Folder receives the items that belong in one.
#pragma once

#include "platform/files/fsspec.h"

// Asks the user when several volumes qualify, and gives `kOnSystemDisk` when none does. Cancel gives
// kUserStopped, which is also left in `gAbortErr`.
Result<VRefNum> GetSystemFolder();
