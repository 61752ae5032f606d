// Questions about items and volumes. What cannot be read counts as no.
#pragma once

#include "platform/files/fsspec.h"

bool ItemIsAlias(const FSSpec& item);
// Or inside a folder that is. A name that begins with "." hides an item too.
bool ItemIsInvisible(const FSSpec& item);
bool ItemInTrash(const FSSpec& item);
bool IsRootFolder(const FSSpec& item);
bool IsDesktopFolder(const FSSpec& item);

// Whether `folder` is the item, or lies anywhere inside it.
bool LiesWithin(FolderID folder, const FSSpec& item);
bool FolderLiesWithin(FolderID folder, FolderID ancestor);

// Only a candidate volume can be known as one.
bool UFSVolume(VRefNum volume);
bool RemoteVolume(VRefNum volume);
