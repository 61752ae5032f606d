// Reading the archive at start-up.
#pragma once

#include "archive/catalog_totals.h"
#include "platform/files/fsspec.h"

// Fills the globals of catalog.h, the requirement list and the variables; format.h names the errors.
// `program` is the executable. An installer of several segments that is not yet running from its copy on the
// hard disk launches that copy and quits here.
OSErr GetArchiveData(const FSSpec& program);
