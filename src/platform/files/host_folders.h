// What the layer does behind the folders of `FindFolder`.
#pragma once

#include "platform/files/host_item.h"

namespace host {

// How the name of a volume's temporary folder begins. No listing shows such a folder, so that a search never
// takes a replaced item that waits there for an installed one.
constexpr std::string_view kTemporaryFolderPrefix = ".Quennelbry Temporary Items ";

// Records where an item in a trash came from, so that a file manager can show it and put it back.
void NoteTrashed(const std::string& formerPath, const Item& item);

// Removes the folders below `within` that `FindFolder` made for this process's sake, where they are empty. It
// runs by itself when the process ends.
void RemoveUnusedFolders(std::string_view within = {});

}  // namespace host
