// What the Install button does, whether the user presses it, a script or the wizard itself.
#pragma once

// Checks the destination's volume once more, and runs the install. It does nothing during a run.
void PressInstall();

// From the press until the run and its screens are over, also while a refusal waits for its answer.
bool InstallIsUnderway();
