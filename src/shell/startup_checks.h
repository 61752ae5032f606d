// Whether the installer can run on this machine, and what it learns about the machine on the way.
#pragma once

#include "platform/core/errors.h"

extern uint32_t gSystemVersion;  // BCD with a byte for each number: 0x100411 is 10.4.11
extern bool gHasAppleScript;
extern bool gHasMenuMgrAquaLayout;
extern bool gClassicAvail;
extern bool gPPC_Machine;
extern bool gIntel_Machine;
extern bool gLaunchedFromFinder;  // by the user, as opposed to a program that merely runs it

// Each of these three ends the program, after a message, when the machine will not do.
void CheckRequiredMemory();
void CheckRequiredMachine();
// Obtains administrator rights too, where the settings ask for them, and may hand over to a privileged copy.
void CheckMinInstall();

void SetClassicAvailable();

// 0 when it cannot be read.
uint32_t GetBCDSystemVersion();
// "10.3.9", "10.4"
std::string MacOSVersion2Str(uint32_t version);

// Makes the machine's Applications folder the destination, or the user's own when that one cannot be written.
OSErr SetStandardInstallLoc();
