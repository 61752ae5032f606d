// Reading the archive at start-up.
#pragma once

#include "platform/files/file_spec.h"

// Fills the globals of catalog.h, the requirement list and the variables. `program` is the executable. An
// installer of several segments that is not yet running from its copy on the hard disk launches that copy and
// quits here.
OSErr GetArchiveData(FSSpec program);

// Gives the entries that are linked to a shadow entry the disk that it lies on. Called after a successful
// load.
void FixShadowInstallDisks();
