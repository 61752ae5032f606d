// Deletion of whole folders. Locked items are unlocked, symbolic links are never followed, and the user can
// stop it. An item that is not a folder gives dirNFErr.
#pragma once

#include "platform/files/file_spec.h"

OSErr DeleteDirectory(const FSSpec& folder);
OSErr DeleteDirectoryContents(const FSSpec& folder);
