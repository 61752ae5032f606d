// Asking the other applications to quit, before a run or a restart.
#pragma once

#include "platform/system/processes.h"

enum class RefusalReport { kSilent, kTellUser };

// Waits, with a notice on screen, until they have gone. False when one refused or never answered.
bool KillProcesses(RefusalReport report);

bool IsOSXLoginWindowProcess(const ProcessInfoRec& process);
bool IsDockProcess(const ProcessInfoRec& process);
