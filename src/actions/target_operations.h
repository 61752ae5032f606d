// What an action does to one of its targets.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

// kSkipped passes over this target only.
OSErr DoAction(FileItemRec& entry, int index, FolderID current, FSSpec target);
