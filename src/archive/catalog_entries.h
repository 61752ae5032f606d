// Reading the catalog's files, folders and actions.
#pragma once

#include "archive/catalog_reader.h"
#include "archive/format.h"

// Fills `gfFiles` and `gFriendlyHdl`, and tests the catalog's CRC. A failure is left in the reader.
void ReadEntries(CatalogReader& reader, const SegmentHeader& segment, int count);
// How many times `gfFiles` has been read, so that what is worked out from one reading is not taken for
// another's.
uint32_t EntriesReading();

// The find action that a default-location block describes.
FileItemRec DefaultLocationFrom(const InstallLocHeader& header);
