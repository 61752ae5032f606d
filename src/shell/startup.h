// Everything between the program's start and its main loop.
#pragma once

extern bool gStartingUp;  // `InitGlobals` is at work

// Reads the settings and the archive, chooses the language, checks the machine and builds the screens. It
// returns only when all of that has succeeded.
void InitGlobals();

// Closes the archive and the localised resource file, which start-up has opened.
void CloseInstallerFiles();
