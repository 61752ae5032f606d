// The host's time, and the controls by which a test drives `UpTime`, `TickCount` and `Delay`.
#pragma once

#include <ctime>

#include "platform/core/clock.h"

namespace host {

MacDate ToMacDate(time_t time);
time_t FromMacDate(MacDate date);

void AdvanceClock(Ticks ticks);

// From now on the clock runs `rate` times as fast as real time, so that every wait is that much shorter.
void SetClockRate(int rate);

// How long the host takes while the clock advances by `duration`.
std::chrono::nanoseconds RealDuration(std::chrono::nanoseconds duration);

}  // namespace host
