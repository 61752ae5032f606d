// The installer's one event loop.
#pragma once

#include "platform/ui/events.h"

extern EventRecord gEvent;      // the event being handled
extern bool gDoneFlag;          // ends the loop, and with it the program
extern bool gAutoStartInstall;  // the loop presses Install as it starts
extern bool gShowEasyDialog;    // the first screen has yet to be shown

enum class LoopMode {
  kUntilDone,
  // For whoever waits on a sheet or has long work to do. It never starts the install or shows the first
  // screen.
  kOneEvent,
};

void MainLoop(LoopMode mode = LoopMode::kOneEvent);

// Handles events until that tick has passed.
void RunMainLoopUntil(Ticks deadline);

// Does what the Install button does, for an install that no user has asked for. When it returns,
// `gInstallerStatus` is 0 only after a success.
void PressInstallUnasked();

// After SIGINT or SIGTERM, has a run stop without a question and the program quit. The main loop calls it; so
// must any other loop that may go on for long.
void HonourTerminationRequest();
