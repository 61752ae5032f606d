#include "platform/system/volume_events.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/files/host_volumes.h"
#include "platform/ui/host_events.h"

namespace {

constexpr Ticks kPollInterval = kTicksPerSecond / 3;

// Not by number: a disk that takes another's place between two polls also takes its number.
bool Holds(const std::vector<host::Volume*>& volumes, const host::Volume* volume) {
  return std::find(volumes.begin(), volumes.end(), volume) != volumes.end();
}

}  // namespace

void InstallVolumeHandlers(std::function<void(VRefNum)> mounted, std::function<void()> unmounted) {
  host::AddEventSource([mounted = std::move(mounted), unmounted = std::move(unmounted),
                        known = host::ScanVolumes(), lastPoll = TickCount()]() mutable {
    if (TickCount() - lastPoll < kPollInterval) return;
    lastPoll = TickCount();
    const std::vector<host::Volume*> before = std::exchange(known, host::ScanVolumes());
    for (const host::Volume* volume : before) {
      if (!Holds(known, volume)) unmounted();
    }
    for (const host::Volume* volume : known) {
      if (!Holds(before, volume)) mounted(volume->vRefNum);
    }
  });
}
