// Runs an action entry, deciding once about all its targets when it gathers them first.
#pragma once

#include "install/entry_installer.h"

// `entry` is a working copy with its variables replaced. A pending stop gives kUserStopped.
EntryResult ProcessActionItem(FileItemRec& entry, int index, FolderID destination);
