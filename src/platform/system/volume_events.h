// Learning that a volume has come or gone.
#pragma once

#include <functional>

#include "platform/files/fsspec.h"

// They are called while the engine looks at its event queue, a moment after the change.
void InstallVolumeHandlers(std::function<void(VRefNum volume)> mounted, std::function<void()> unmounted);
