// Update files are applied by the product's own plug-in, "Updater_XCMD.bundle".
#pragma once

#include "platform/files/file_spec.h"

// Has the plug-in apply `updateFile` to `target`. resNotFound when the plug-in cannot be loaded.
OSErr DoUpdate(const FSSpec& updateFile, const FSSpec& target);
