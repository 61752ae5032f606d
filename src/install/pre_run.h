// The checks and questions before a run touches the disk.
#pragma once

#include "actions/quit_question.h"
#include "platform/files/fsspec.h"

// False, after a message, when the choice is Custom and no package is checked.
bool PacksChecked(int choice);

struct RunNeeds {
  bool restart = false;
  bool systemFolderItems = false;  // some entry goes outside the install folder
  VRefNum systemVolume = 0;
};

// What the selection asks for, and whose System Folder serves. It may ask the user; a failure has been shown.
Result<RunNeeds> CheckRestartFlags();

// Whether the volume has long names.
bool CheckLongFileNamePatch(VRefNum volume);

// dskFulErr, after a message, when the System Folder's volume has too little room for what goes there.
OSErr CheckExtraDiskSpace();

// Whether the other applications may be quit for an install. It asks only when it has to.
QuitAnswer AskUserRestart();

extern bool gDidShutDownApps;
