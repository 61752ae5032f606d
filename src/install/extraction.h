// Files whose contents lie in the archive: compressed, stored, or combined with others into one block.
#pragma once

#include "install/file_installer.h"

constexpr OSErr kWrongLengthErr = -4;  // the archive's data are not as long as its catalog says

// A file whose checksum is wrong is reported and skipped.
OSErr Extract1File(FileJob& job);

// Lets go of the combined block that is kept for the entries that share it.
void ForgetCombinedBlock();
