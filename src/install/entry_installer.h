// Installs one entry of the catalog: a folder, a file or an action.
#pragma once

#include "actions/action_engine.h"

struct EntryResult {
  OSErr error = noErr;  // any other than kSkipped and kUserStopped has been shown, if it is to be
  int goTo = kNoGoTo;   // where an action wants the walk to go on
};

// Works on a copy of the entry, so that the values of variables never reach the catalog. A file that lies on
// another disk is left for that disk's turn.
EntryResult ExtractAFile(int index);

// Extracts a file entry into the temporary folder, unless it is there already. See shadow_files.h.
OSErr ExtractShadowFile(int index);

// Writes the run state of a working copy back into entry `index`.
void CopyModifiedArchiveDataToGlobalFileHandle(const FileItemRec& item, int index);
