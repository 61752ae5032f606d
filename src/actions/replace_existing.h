// Applies an action's replace rule to the item that stands in its way.
#pragma once

#include "platform/files/file_spec.h"

struct FileItemRec;

// noErr when `existing` has been cleared away for `arriving`; kSkipped when the rule keeps it.
OSErr ProcessReplace(const FSSpec& arriving, const FSSpec& existing, const FileItemRec& action);

// Makes the attempt, and when `existing` was in its way, once more after the rule has cleared that away.
template <typename Attempt>
OSErr RetryAfterReplacing(const FSSpec& arriving, const FSSpec& existing, const FileItemRec& action,
                          Attempt attempt) {
  if (OSErr err = attempt(); err != dupFNErr) return err;
  if (OSErr err = ProcessReplace(arriving, existing, action)) return err;
  return attempt();
}
