// The journal of a run: for each change to the disk, the step that undoes it. Undoing them in reverse order
// is right however often one name was used, and whatever the catalog calls the item.
#pragma once

#include <functional>

#include "platform/files/fsspec.h"

// `putBack` restores what stood at `place`. It must not run the event loop: a rollback cannot be stopped, and
// may happen on the way to a fatal exit.
void RecordUndoStep(const FSSpec& place, std::function<OSErr()> putBack);
// A folder is deleted only if it is empty by then.
void RecordCreatedItem(const FSSpec& item);
// An action has taken the item away. Whatever comes to bear its name later may be the user's.
void ForgetCreatedItem(const FSSpec& item);

// The steps that were recorded between two values of `JournalEnd`.
struct JournalRange {
  size_t begin = 0;
  size_t end = 0;
};
size_t JournalEnd();
// Whether a later step concerns that place, so that an earlier one there cannot be undone alone.
bool HasChangedSince(size_t journalEnd, const FSSpec& place);
// Whether the run has changed anything on that volume that a rollback would have to undo.
bool HasChangedVolume(VRefNum volume);
// Undoes those steps alone, for an entry that is given up while the run goes on. It ends at one that fails,
// which is left with those before it for the rollback to try again.
OSErr UndoSteps(JournalRange range);

// Lets a failed run leave what has been created since `journalEnd`, as it leaves the product's own folder.
// Not when an item of the user's has made way for it: that comes back after a failure, and needs its place.
void LeaveAfterFailure(size_t journalEnd);

enum class TakeBack {
  kFailedRun,   // all but what it leaves
  kEverything,  // for a run that is called off before it begins
};
// Both empty the journal. The first undoes as much as it can.
void DeleteInstalledFiles(TakeBack extent = TakeBack::kFailedRun);
void CommitRun();

// Deletes a file or an empty folder, locked or not, without running the event loop. One that is gone already
// is no failure.
OSErr DiscardItem(const FSSpec& item);
