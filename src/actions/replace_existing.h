// Applies an action's replace rule to the item that stands in its way.
#pragma once

#include <functional>

#include "platform/files/fsspec.h"

struct FileItemRec;

// Makes the attempt, and when an item was in its way, once more after `clearWay`. If that fails too the item
// is put back, since the run may go on to succeed and would then discard it.
OSErr RetryAfterClearing(const std::function<OSErr()>& attempt, const std::function<OSErr()>& clearWay);

// The same, with the rule to decide between `arriving` and `existing`. kSkipped when it keeps the latter.
OSErr RetryAfterReplacing(const FSSpec& arriving, const FSSpec& existing, const FileItemRec& action,
                          const std::function<OSErr()>& attempt);
