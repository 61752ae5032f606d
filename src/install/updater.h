// Update files are applied by the product's own plug-in, "Updater_XCMD.bundle".
#pragma once

#include "platform/files/catalog.h"

// Has the plug-in apply `updateFile` to `target`. resNotFound when the plug-in cannot be loaded. A rollback
// brings the target back, if the plug-in has kept it.
OSErr DoUpdate(const FSSpec& updateFile, const CatInfo& target);
