// From the bytes of a text file to a Qt document.
#pragma once

#include "platform/core/types.h"

class QTextDocument;

namespace host {

// Fills an empty document with plain or rich text. False for rich text that is damaged.
bool ImportText(ByteSpan file, QTextDocument& document);

}  // namespace host
