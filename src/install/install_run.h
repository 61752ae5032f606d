// One install or uninstall, from the press of Install until its result has been shown.
#pragma once

#include "platform/files/fsspec.h"

// `choice` is the item number in the install-type popup. The outcome is left in `gInstallerStatus`, which is
// 0 only after a success. A call during a run does nothing.
void ExtractAll(int choice);

bool InstallIsRunning();
