// The Apple events by which an installer tells its parent how far it has come, and how it ended.
#pragma once

#include "platform/system/processes.h"

// An event of the installer's suite. Nothing is waited for, and a failure is ignored.
void SendProgressAEvent(ProcessSerialNumber target, OSType eventId, int16_t value);

// These send nothing unless a parent has asked for it. No percent is sent twice in a row.
void SendProgressPercent(int percent);
void SendFinishedEvent(OSErr result);
