// stand-in-launcher PROGRAM [ARGUMENT...]: starts the program, waits for it and ends as it did. Copies of it
// on a test machine play the desktop's programs that start others, such as its file manager. The program
// runs in a session of its own: without a terminal, as the desktop starts programs, or, where the variable
// STAND_IN_TERMINAL is set, with a terminal of its own, as a shell in a terminal starts them.
#define _XOPEN_SOURCE 600
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kUsageStatus = 2, kCouldNotStart = 127, kSignalStatusBase = 128 };

// Opened by the leader of a session, a terminal's far end becomes that session's terminal.
static int TakeTerminal(void) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  const char* name = ptsname(master);
  return name && open(name, O_RDWR) >= 0 ? master : -1;
}

int main(int argc, char** argv) {
  if (argc < 2) return kUsageStatus;
  const pid_t child = fork();
  if (child < 0) return kCouldNotStart;
  if (child == 0) {
    if (setsid() < 0) _exit(kCouldNotStart);
    if (getenv("STAND_IN_TERMINAL") && TakeTerminal() < 0) _exit(kCouldNotStart);
    execv(argv[1], argv + 1);
    _exit(kCouldNotStart);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return kCouldNotStart;
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
}
