// What the current run is like, and what it has done so far. Each run starts them afresh.
#pragma once

#include "platform/files/fsspec.h"

extern bool gIsUnInstall;
extern bool gEasyInstall;        // the choice is Easy or Uninstall
extern bool gEasyOrChkGestalt;   // entries are tested against this machine, language and region
extern bool gDoCancel;           // a long preparation was cancelled
extern bool gPositionRootItems;  // items at the top of the destination keep their stored Finder positions

extern bool gInstalledaFile;
extern bool gInstalledRestartItem;

extern VRefNum gUserVRefNum;    // the volume that was chosen for its System Folder; 0 when none was
extern FolderID gSystemFolder;  // the System Folder that this run uses
