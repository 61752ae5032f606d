// The places where a search has found an installation to update.
#pragma once

#include "platform/files/fsspec.h"

extern std::vector<FSSpec> gFileList;

enum class SpecMatch { kFolder, kFolderAndName };

void ClearUpdateLocList();

// -1 when it is not in the list.
int GetFileIndex(const FSSpec& place, SpecMatch match);

// Does nothing when it is there already.
void AddToUpdateLocList(const FSSpec& place, SpecMatch match);
