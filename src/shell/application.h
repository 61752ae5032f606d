// The program from its start to its end.
#pragma once

// Runs the installer whose bundle holds the executable, and returns the process's exit status.
int RunInstaller();
