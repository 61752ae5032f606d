// The console user's Dock and login items.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

extern bool gRestartDock;  // the Dock's preferences were changed

OSErr DockorStartUpItem(const FSSpec& item, const FileItemRec& entry);

// Asks the Dock to quit, so that it starts again with the new preferences.
void KillDockProcess();
