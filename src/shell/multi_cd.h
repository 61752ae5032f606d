// An installer that needs several disks cannot run from the first, which has to be ejected. It copies itself,
// without its archive, to the hard disk, and the copy reads the archive from the bundle on the disk.
#pragma once

#include <optional>

#include "platform/files/fsspec.h"

extern bool gInstallerWasOnCD;  // this process is such a copy

// When the running bundle is such a copy, sets `gInstallerWasOnCD` and gives the bundle that it was made
// from.
std::optional<FSSpec> Check4MultiCDInstall();

// Makes the copy and gives its bundle. A failure has been shown to the user.
Result<FSSpec> CopyCDInstallerToHD();

// Launches the copy, and ends this process. When a parent, or whoever started an unattended run, waits for
// this process, it first stays until the copy has ended, speaks for it and ends as it does.
[[noreturn]] void HandOverToCopy(const FSSpec& copy);
