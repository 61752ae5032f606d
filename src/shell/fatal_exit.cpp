#include "shell/fatal_exit.h"

#include "shell/external_code.h"
#include "shell/settings.h"

void MyExitToShell(OSErr code) {
  CheckCodeResource(gInstallType.quitCodeMask, CodeMessage::kQuit);
  MyExitToShellSilently(code);
}

void MyExitToShellSilently(OSErr code) { throw FatalExit{code}; }
