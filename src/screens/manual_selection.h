// List packages, whose contents the user picks one by one just before the install starts.
#pragma once

#include <cstdint>

extern int32_t gManualSelectedFiles;  // the entries that were kept; the install run clears all three
extern uint64_t gManualSelectSize;    // the room that they need, in whole blocks
extern uint64_t gManualSelectLength;  // the bytes that they hold, as the progress counts them

// Asks about each selected list package, and marks what is left out as done. False when the user cancelled,
// or has been told that it does not all fit.
bool ShowListPacks();
