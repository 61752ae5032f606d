// How long work keeps the interface alive, and learns that the user has stopped the run.
#pragma once

#include "common/results.h"

extern OSErr gAbortErr;  // kUserStopped from a confirmed stop until the end of that run
extern Ticks gNextTime;  // no check is made until this tick has passed

// A search is under way, and is to show its progress when `gSearchTime` has passed.
extern bool gSearching;
extern Ticks gSearchTime;

// Call it between the steps of any long work. At most once in `gNextCheckTicks` it asks `MyProgressAbort`.
// Returns `gAbortErr`.
OSErr GiveProgressTime();

// Handles one event now, and says whether the run is to stop. A click on Stop has to be confirmed.
bool MyProgressAbort();

// For a loop that looks for a stop itself, on the schedule of `GiveProgressTime`, and ends on it: a stop
// found here is returned, as kUserStopped, and `gAbortErr` is left as it was.
OSErr PollForStop();

// Whether the progress window needs redrawing.
bool ProgNeedUpdate();
