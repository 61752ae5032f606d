// Reads the bitmaps, indexed and direct, of a version 2 'PICT'. Its shapes and texts are passed over.
#pragma once

#include <optional>

#include "platform/core/types.h"

namespace host {

struct PictCanvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // clear where no bitmap lies
};

// Nothing when the picture is damaged.
std::optional<PictCanvas> ReadPict(ByteSpan picture);

}  // namespace host
