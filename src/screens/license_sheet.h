// The sheet that asks the user to accept or decline the licence.
#pragma once

#include "platform/ui/dialogs.h"

// Worded in the language of the document `textID`. It returns at once; `onAccept` is called from the event
// loop, after the sheet has gone.
void ShowlicenseAgreeSheet(WindowRef window, ResID textID, std::function<void()> onAccept);
