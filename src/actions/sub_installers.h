// Launching other programs, and driving those that are installers like this one.
#pragma once

#include "archive/file_item.h"
#include "platform/system/processes.h"

// Launches the target as the action's launch options say. When it waits for a child that reports, the result
// is the child's.
OSErr SubLaunchItem(const FSSpec& target, const FileItemRec& action);

// A child's reports. Those of any process but the one being waited for are refused.
OSErr NoteChildProgress(ProcessSerialNumber sender, int percent);
OSErr NoteChildFinished(ProcessSerialNumber sender, OSErr result);
