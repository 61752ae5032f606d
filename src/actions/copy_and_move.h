// The actions that put an item into another folder. An item in the way is left to the replace rule.
#pragma once

#include "actions/action_entries.h"
#include "common/messages.h"

// The folder that the action's destination code names. Where the user is to choose it, `prompt` asks for it
// with `name` in place of "^0".
Result<FolderID> GetMoveToLocation(const ActionSite& site, VRefNum itemVolume, Message prompt,
                                   std::string_view name);

// kSkipped when the copy would be the item itself.
OSErr CopyItem(const ActionSite& site, const FSSpec& item);

// paramErr when the item is there already, or would go into itself. Between volumes, whatever could not be
// copied stays where it was.
OSErr MoveItem(const ActionSite& site, const FSSpec& item);
