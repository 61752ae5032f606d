// Deletion of whole folders. Locked items are unlocked, and symbolic links are never followed. An item that
// is not a folder gives dirNFErr. A volume's root gives fBsyErr, and keeps all that it holds.
#pragma once

#include "platform/files/fsspec.h"

// Clean-up has to go on after the user has stopped the run, and so cannot be stopped itself.
enum class Deletion { kStoppable, kCleanUp };

OSErr DeleteDirectory(const FSSpec& folder, Deletion kind = Deletion::kStoppable);
