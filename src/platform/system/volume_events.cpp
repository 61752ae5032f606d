#include "platform/system/volume_events.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/files/volumes.h"
#include "platform/ui/host_events.h"

namespace {

constexpr Ticks kPollInterval = kTicksPerSecond / 3;

bool Holds(const std::vector<VRefNum>& volumes, VRefNum volume) {
  return std::find(volumes.begin(), volumes.end(), volume) != volumes.end();
}

}  // namespace

void InstallVolumeHandlers(std::function<void(VRefNum)> mounted, std::function<void()> unmounted) {
  host::AddEventSource([mounted = std::move(mounted), unmounted = std::move(unmounted),
                        known = MountedVolumes(), lastPoll = TickCount()]() mutable {
    if (TickCount() - lastPoll < kPollInterval) return;
    lastPoll = TickCount();
    const std::vector<VRefNum> before = std::exchange(known, MountedVolumes());
    for (const VRefNum volume : before) {
      if (!Holds(known, volume)) unmounted();
    }
    for (const VRefNum volume : known) {
      if (!Holds(before, volume)) mounted(volume);
    }
  });
}
