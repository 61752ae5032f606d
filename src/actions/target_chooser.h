// The dialog in which the user chooses among the items that a search has found.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

enum class TargetChoice { kOne, kSeveral };

// Offers `gFileList` under the entry's text, starting at the first item that has `current` for its folder ID.
// On OK the result is true and the list holds only what was chosen.
bool SelectFolderToUpdateDlog(const FileItemRec& entry, TargetChoice choice, FolderID current);
