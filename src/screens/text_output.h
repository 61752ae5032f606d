// The Save and Print buttons of the ReadMe and licence screens.
#pragma once

#include "screens/text_documents.h"

// Asks where, and returns. The document is then copied there as it ships; without one the file is empty.
void WriteReadMeToDisk(const TextScreenRec& screen);

// Makes the copy, as the console user. An item of that name stays until the copy is complete.
OSErr DoFSRefSave(const std::optional<FSSpec>& document, FolderID folder, CFStringView name);

void PrintTE(TextScreenRec& screen);
