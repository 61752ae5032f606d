// Owners and modes. All of it is done as far as the host allows, and no failure is reported.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

// From the entry: its own bits exactly, or 0775 added when it has none; then its owner and group.
void SetInstalledFileUnixPrivs(const FSSpec& file, const FileItemRec& item);
// The same, but the owner may write to the folder, so that it can be filled, until `FinishFolderModes`.
void SetInstalledFolderUnixPrivs(const FSSpec& folder, const FileItemRec& item);
void FinishFolderModes();

// Adds these bits to the item's mode, all of them and the link's own to a file whose type and creator make it
// a symbolic link. A privileged installer also takes the item for itself. The result is that of the mode.
OSErr SetUnixPrivs(const FSSpec& item, uint16_t mode, OSType type = 0, OSType creator = 0);

// A privileged installer takes the item for itself, or for the owner and group that `ownerValue` names;
// another changes it only as far as a non-zero value asks.
void SetOwnerToUser(const FSSpec& item, uint32_t ownerValue);

// Gives the item to root and its group, when the installer runs privileged.
void SetOwnerToRoot(const FSSpec& item);
