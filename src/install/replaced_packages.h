// A package is replaced whole, so the old item of an entry inside it has gone aside with the old package.
#pragma once

#include "platform/files/fsspec.h"

void NoteReplacedPackage(FolderID oldPackage, FolderID newPackage);
void ForgetReplacedPackages();

// For an entry that is skipped: fills its place with what the old package had there, if anything.
OSErr KeepFromReplacedPackage(const FSSpec& place);
