// Registering an installed application, its icons and its document types in the volume's desktop database.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

// Does nothing for a file without the has-bundle flag. Where there is no database, the file on disk loses its
// has-been-inited flag, so that the Finder registers it later.
void AddIcons2DeskTop2(FileItemRec& item, const FSSpec& file);
