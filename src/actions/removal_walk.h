// The uninstall's walk over the catalog. There is no receipt: what is removed is what an install would put
// there.
#pragma once

#include "archive/file_item.h"

class RemovalWalk {
 public:
  RemovalWalk();

  // Forward for the actions and the files, then backward for the folders, which go only when they are empty.
  // An error is that of an action which has ended the walk. The Stop button is disabled, but a signal to
  // terminate ends the walk at the next entry, with kUserStopped.
  OSErr RemoveEntries();

  void RunCounterDown();

  // Something was removed, and nothing had to stay.
  bool Succeeded() const { return outcome_.removedAny && !outcome_.failed; }
  // The first failure, not counting a folder that stays because it holds something.
  OSErr firstError() const { return outcome_.firstError; }

 private:
  enum class Pass { kForward, kBackward };

  struct Outcome {
    bool removedAny = false;
    bool failed = false;
    OSErr firstError = noErr;
  };

  OSErr Walk(int first, int end);
  Result<int> Visit(int index, Pass pass);
  void VisitItem(FileItemRec& item, int index, Pass pass);
  void Remove(FileItemRec& item, FolderID parent);
  OSErr RemoveLinkedFolders();
  void DeleteShadowFolderItems(int linkedIndex);
  void NoteFailure(OSErr error);
  void UpdateCounter();

  int counter_;
  Outcome outcome_;
  bool sawLinkedEntry_ = false;
  bool inLinkedFolder_ = false;
};
