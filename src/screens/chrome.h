// What every screen wears: the background with its panel, the heading, the step bullets and the copyright
// line.
#pragma once

#include "platform/ui/dialogs.h"

// The bullets are needed before the first screen is made. The result is the first error.
OSErr InitBulletGraphics();
// Looks for the bundle's "Background" picture.
void LoadBackgroundPicture();

enum class Backdrop {
  kOrdinary,   // a translucent panel over the content area
  kBillboard,  // one panel for the billboard, and one for the progress items
  kText,       // an opaque white content area
};

// From now on, whatever is erased in the screen's window shows that backdrop.
void InstallWindowBackgroundDrawProc(DialogRef dialog, Backdrop backdrop);

void DrawBackground(DialogRef dialog);

// Draws the background and all items at once, in place of a pending update.
void RedrawScreen(DialogRef dialog);

// Inside the frame of the screen's content item; empty for a dialog that is no screen.
Rect GetMainContentArea(DialogRef dialog);

// The procedures of the user items that every screen has.
void DrawHeadingArea(DialogRef dialog, int item);
void DrawBulletArea(DialogRef dialog, int item);
void DrawCopyWrtArea(DialogRef dialog, int item);
