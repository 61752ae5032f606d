// An item that is replaced is only moved aside until the run has succeeded.
#pragma once

#include "platform/files/fsspec.h"

enum class LastResort { kNone, kMovedItemsFolder };

// Frees the item's name. A rollback puts it back; `DeleteMovedFiles` gets rid of it.
OSErr MoveItemAside(const FSSpec& item, LastResort lastResort = LastResort::kNone);
// Frees the name by adding ".1", or the first number that is free. The item stays, unless a rollback takes
// the number off again.
OSErr RenameExisting(const FSSpec& item);

// The folder "QARN Moved Items", on the System Folder's volume, which the installer never deletes, nor what
// it holds. Finds or creates it, and tells external code where it is.
Result<FolderID> CreateMovedFolder();

// The volumes on which items wait for `DeleteMovedFiles`.
std::vector<VRefNum> VolumesWithMovedItems();
// After a run that succeeded. What cannot be deleted goes to the Trash.
void DeleteMovedFiles();

// Moves an item to a place on its volume, locked or not. Whatever is in the way there gets a numbered name.
OSErr MoveItemBack(const FSSpec& item, const FSSpec& place);
