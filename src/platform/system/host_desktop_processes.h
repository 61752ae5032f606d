// The two processes that the layer plays itself: the login window, and the Finder.
#pragma once

#include "platform/system/apple_events.h"

namespace host {

// The Finder is there only with a display and a command that opens things on it.
std::vector<ProcessInfoRec> DesktopProcesses();

bool IsDesktopProcess(ProcessSerialNumber process);
OSErr SendToDesktopProcess(const AppleEvent& event, ProcessSerialNumber process);

}  // namespace host
