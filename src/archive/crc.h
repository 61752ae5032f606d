// The CRC-32 of ITU-T V.42, over the catalog's entries and over each file's forks.
#pragma once

#include "platform/core/types.h"

extern uint32_t gCRC;  // where callers keep the last result of `UpdateCRC`

// There is one register for the whole program, so every user restarts it first. Returns 0, the CRC of
// nothing.
uint32_t RestartCRC();

// Returns the CRC of all bytes since the restart.
uint32_t UpdateCRC(ByteSpan data);
