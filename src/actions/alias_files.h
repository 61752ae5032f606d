// The action that makes a Finder alias file of its target.
#pragma once

#include "actions/action_entries.h"

// The entry records the alias's folder. A failure after the file was created is shown, and leaves no file.
OSErr MakeAliasFile(const ActionSite& site, const FSSpec& item);
