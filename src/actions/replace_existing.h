// Applies an action's replace rule to the item that stands in its way.
#pragma once

#include "platform/files/file_spec.h"

struct FileItemRec;

// noErr when `existing` has been cleared away for `arriving`; kSkipped when the rule keeps it.
OSErr ProcessReplace(const FSSpec& arriving, const FSSpec& existing, const FileItemRec& action);
