// Finding the Finder, and telling it of changes.
#pragma once

#include "platform/system/processes.h"

std::optional<ProcessInfoRec> FindFinder();

// Does nothing when no Finder runs.
void UpdateFinder(FolderID changedFolder);
