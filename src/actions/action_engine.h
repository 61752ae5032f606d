// Runs one action entry: tests its condition, finds its targets, involves the user, and acts.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

enum class ActionMode {
  kGather,      // the targets are added to `gFileList`, and the caller decides about them
  kAct,         // on the first target
  kFirstMatch,  // the same, but the search may go on to a second match, to tell whether the first is unique
};

constexpr int kNotInCatalog = -1;  // as an index: the entry is not one of `gfFiles`
constexpr int kNoGoTo = -1;

constexpr OSErr kStoppedByAction = -9;  // a stop action that counts as a failure

struct ActionResult {
  OSErr error = noErr;  // never kSkipped, and noErr unless the entry reports its failures
  int matchCount = 0;   // of a search; a target that needed none is not counted
  int goTo = kNoGoTo;   // the index at which the walk goes on; `gnFiles` ends it
};

ActionResult HandleSpecialFile(FileItemRec& entry, int index, FolderID destination, ActionMode mode);
