// From the catalog's body to the globals of catalog.h.
#pragma once

#include "archive/catalog_reader.h"
#include "archive/format.h"

// Every entry gets `resourceFile` as the one that its resources come from. A failure leaves the globals
// partly filled.
OSErr ParseCatalog(CatalogReader& reader, const SegmentHeader& segment, int entryCount, RefNum resourceFile);
