// Each volume's record of its applications and their icons, and the comments on items.
#pragma once

#include "platform/files/fsspec.h"

// Gives the reference number of the volume's database.
Result<RefNum> PBDTGetPath(VRefNum volume);

// Both replace what was there for the same key, and last once the database is flushed.
OSErr PBDTAddAPPL(RefNum database, OSType creator, const FSSpec& application);
OSErr PBDTAddIcon(RefNum database, OSType creator, OSType fileType, int8_t iconType, ByteSpan icon);
OSErr PBDTFlush(RefNum database);

OSErr DTCopyComment(const FSSpec& source, const FSSpec& destination);
