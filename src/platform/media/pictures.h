// Still pictures: the formats that the host can read (PNG, JPEG, TIFF, GIF and more), and 'PICT'.
#pragma once

#include "platform/files/fsspec.h"
#include "platform/ui/image.h"

constexpr OSErr cantFindHandler = -2003;  // not in a known format, or damaged

// The format is told by the contents, never by the name.
Result<Image> GetGraphicsImporterForFile(const FSSpec& file);
Result<Image> GetGraphicsImporterForData(ByteSpan data);

// The data of a 'PICT' resource. The picture has the size of its frame.
Result<Image> DecodePicture(ByteSpan picture);
