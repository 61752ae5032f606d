// The way out of the program from anywhere in it.
#pragma once

#include "platform/core/types.h"

// Caught only by `RunInstaller`, which cleans up and returns.
struct FatalExit {
  OSErr code;
};

// Tells external code that the installer quits, then throws.
[[noreturn]] void MyExitToShell(OSErr code);
// Throws without telling it.
[[noreturn]] void MyExitToShellSilently(OSErr code);
