// Setting dialogs up, their items, and placing windows.
#pragma once

#include "platform/ui/dialogs.h"

// The window that a sheet would go on: the frontmost visible one, or null.
WindowRef MyActiveNonFloatingWindow();

enum class Placement { kAsStored, kCentered };
// Creates the dialog and makes its port current. Null when its resources are missing.
DialogRef SetupDialog(ResID id, Placement placement = Placement::kAsStored);

// Fits each edit-text item to its text and makes it static. The window and the items below follow.
void ResizeDialog(DialogRef dialog);
// Puts the `ParamText` parameters into each static text, and fits it likewise, with a line to spare.
void ResizeStatDialog(DialogRef dialog);

Rect GetDIRect(DialogRef dialog, int item);
void SetDIRect(DialogRef dialog, int item, const Rect& rect);
void SetDIProc(DialogRef dialog, int item, UserItemProc draw);
Str255 GetDIText(DialogRef dialog, int item);
void SetDIText(DialogRef dialog, int item, std::string_view text);
ControlRef GetDIControl(DialogRef dialog, int item);
void MoveDItem(DialogRef dialog, int item, int dh, int dv);

// Flashes a button that was pressed from the keyboard, unless it is inactive.
void HiliteButton(DialogRef dialog, int item);

// The main screen below its menu bar.
Rect GetScreenRect();
void CenterWindow2(WindowRef window, const Rect& area);
void CenterWindow(WindowRef window);
bool WindowHasUpdateRgn(WindowRef window);

bool keyIsPressed(int virtualKeyCode);
void SetArrowCursor();
