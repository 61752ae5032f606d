// Entries that are merged into another installed file in place of being installed themselves.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

// Merges the resources of `source`, the freshly written file of `item`, into the file of the entry that
// `item` is linked to, appends its data fork, and deletes it. kSkipped when that entry is an action that
// found nothing.
OSErr FixMergeFiles(const FileItemRec& item, const FSSpec& source);

// Whether `FixMergeFiles` will use the entry's file up. One that is linked to a folder only goes into it.
bool IsMergedIntoFile(const FileItemRec& item);

// Whether `file` is the one that `FixMergeFiles` adds the entry's file to.
bool IsMergeTarget(const FileItemRec& item, const FSSpec& file);
