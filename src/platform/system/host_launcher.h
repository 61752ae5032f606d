// The program that started this one, as /proc tells it. The layer reads what the host says of this process's
// parent and of the programs above it, and never signals any of them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace host {

enum class LauncherKind {
  kFileManager,  // of the desktop, where a user opens a program as in the Finder
  kDesktop,      // a dock, panel, shell or application launcher of the desktop, or the session itself
  kProgram,      // a shell, a script or any other program
};

struct Launcher {
  pid_t pid = 0;
  std::string name;  // under which it was started: a script's or a link's, else its executable's
  std::optional<std::string> executable;  // the real file, where the host lets this user read it
  LauncherKind kind = LauncherKind::kProgram;
};

// This process's parent, or, where that only starts programs for another (xdg-open, gio), that one's, with
// whatever QUENNELBRY_ROOT it was started. It is read when first asked for, and kept. None where it cannot be
// read.
std::optional<Launcher> FindLauncher();

// The seam at which a test says who launched the installer that it runs in its own process: from now on
// `FindLauncher` gives `launcher` while there is one, and else reads the host afresh.
void StandInForLauncher(std::optional<Launcher> launcher);

}  // namespace host
