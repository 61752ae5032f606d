// The name of the folder that the product installs, for the texts that speak of it.
#pragma once

#include "platform/core/pascal_string.h"

extern Str255 gInstallFolderName;  // empty when there is no such folder

// Fills `gInstallFolderName`, unless it has a name already.
void GetInstallFolderName();
