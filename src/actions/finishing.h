// The last step of a run that succeeded: what was installed is made known to the system.
#pragma once

// Activates fonts, announces applications, gives kernel extensions to root, and opens the items that are
// marked for it. Nothing here can fail the run.
void OpenInstalledFolders();
