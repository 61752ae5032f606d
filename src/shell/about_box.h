// The about box, and the installer's version as it shows there.
#pragma once

#include "platform/ui/dialogs.h"

void AboutInstaller();

enum class VersionLayout {
  kLoadingWindow,  // from 60 to 35 pixels above the window's bottom edge
  kAboutBox,       // the lowest 75 pixels
};

// The long text of 'vers' 1, in grey.
void DrawVersInfo(DialogRef dialog, VersionLayout layout);
