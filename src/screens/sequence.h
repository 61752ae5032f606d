// The wizard: a row of screens that the user walks through one at a time, all in the same place.
#pragma once

#include <vector>

#include "platform/ui/dialogs.h"

extern std::vector<DialogRef> gScreenArray;  // in the order in which they are shown

// Indexes into `gScreenArray`; both are -1 until the first screen is shown.
extern int gCurScreen;
extern int gMaxCurScreen;  // the farthest that the user has come

// The row holds ten screens; any further one is ignored.
void AddScreen(DialogRef dialog);

// Disposes of every screen, and clears the globals that name them.
void DisposeScreens();

// Null until the first screen is shown.
DialogRef GetCurrentScreen();

// Both are false, and change nothing, at the end of the row. Reaching the progress screen of an installer
// without an Easy/Custom screen starts the install.
bool ShowNextScreen();
bool ShowPreviousScreen();

// A dialog that is not in the row is ignored.
void SetCurrentScreen(DialogRef dialog);

// Whether the event is Return or Enter while the screen's default button, item 1, is active. The button has
// then been flashed.
bool PressesDefaultButton(DialogRef dialog, const EventRecord& event);
