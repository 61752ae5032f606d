// What becomes of a run's changes to the disk, and how the user learns that it has failed.
#pragma once

#include "install/rollback.h"
#include "platform/core/errors.h"

// Makes the changes final: the items that they replace are discarded once the new ones are safely on disk.
// After a failure, which has been shown, nothing has been discarded.
OSErr KeepChanges();
// Takes back the log and what the entries have created or replaced. It does not run the event loop.
void TakeBackChanges(TakeBack extent);

// So that the Finder notices the new contents of folders that were there before.
void FixExistingFolders();
// Undoes the check marks that the manual selection has given to list packages.
void ResetPackages();

void ShowInstallFailure(OSErr result);
