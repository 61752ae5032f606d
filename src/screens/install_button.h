// What the Install button does, whether the user presses it, a script or the wizard itself.
#pragma once

// Checks the destination's volume once more, and runs the install. It does nothing during a run.
void PressInstall();
