// What the Easy/Custom screen draws: its content area, the warning about the disk, and the sizes.
#pragma once

#include "platform/ui/dialogs.h"

// The procedures of its user items.
void DrawEasyInstallItems(DialogRef dialog, int item);    // the description, or else:
void DrawCustomInstallItems(DialogRef dialog, int item);  // the package list; nothing unless Custom is chosen
void DrawEasyMessage(DialogRef dialog, int item);
void DrawCustomSizeText(DialogRef dialog, int item);
void DrawCustomSizeMB(DialogRef dialog, int item);
void DrawDriveFreeSize(DialogRef dialog, int item);

// Draws the size of the selection anew.
void RedrawSelectionSize();
