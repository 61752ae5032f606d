// Numbers and sizes as the user reads them.
#pragma once

#include "platform/core/pascal_string.h"

extern Str255 gThousands;  // the thousands separator

// Whole K below one MB; MB or GB with two decimals from there on. The unit is included.
Str255 ConvertToK_MB_GB(uint64_t bytes);

// In decimal, with the thousands and the millions set off.
Str255 Size2String(uint64_t number);

Str255 ByteToHexStr(uint8_t value);

// A decimal text, held to 0..99, with the tens in the high half of the byte.
uint8_t StringToBCD(std::string_view decimal);
