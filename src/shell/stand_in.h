// An installer that has handed its run to a copy of itself, to gain administrator rights or to leave its
// disk. A parent installer, or whoever started an unattended run, still waits for this process; it then
// stays, and speaks and ends for the copy.
#pragma once

#include "platform/core/clock.h"
#include "platform/system/processes.h"
#include "platform/ui/events.h"

struct Relaunch {
  ProcessSerialNumber copy;
  ProcessSerialNumber parent;  // the installer whose install event has been passed on to it, if any
};

// Passes a parent's install event that waits here on to the copy, which must have been launched as a program
// that speaks our events. In time only before this process next looks at its events.
Relaunch PassOnWaitingInstall(ProcessSerialNumber copy);

// Whether anybody waits for this process to learn how the run went.
bool IsWatched(const Relaunch& relaunch);

// Takes one event, if one comes soon, and serves it; Apple events stay in the queue unless the mask asks for
// them, as the installer's own handlers are not there yet.
void ServeEvents(EventMask mask = kAllButHighLevelMask);

// Serves events until the deadline, the copy's end or a request to terminate, whichever comes first.
void LingerUntil(Ticks deadline, ProcessSerialNumber copy);

// Stays until the copy has ended: a parent's 'Abor' and a request to terminate reach the copy, and the copy's
// reports reach the parent. noErr when the copy ended with success.
OSErr StandInForCopy(const Relaunch& relaunch);
