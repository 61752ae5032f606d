// stand-in-launcher PROGRAM [ARGUMENT...]: starts the program, waits for it and ends as it did. Copies of it
// on a test machine play the desktop's programs that start others, such as its file manager. The program
// runs in a session of its own and without a terminal, as the desktop starts programs. Where the variable
// STAND_IN_TERMINAL is "held", it has a terminal of its own, as what a shell in a terminal starts; where it
// is "ended", the session's leader held the terminal and has ended, as a shell that left the program behind
// when its terminal closed: the launcher then takes the program in, as the service manager does.
#define _XOPEN_SOURCE 600
#define _DEFAULT_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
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

// Runs the program once the session's leader, this process, has ended.
static void LeaveBehind(char** argv) {
  int ended[2];
  if (pipe(ended) != 0) _exit(kCouldNotStart);
  signal(SIGHUP, SIG_IGN);  // as under nohup, from before the program can be sent it
  const pid_t program = fork();
  if (program < 0) _exit(kCouldNotStart);
  setpgid(program == 0 ? 0 : program, 0);  // in the background, as a shell's job, whichever runs first
  if (program == 0) {
    close(ended[1]);
    char byte;
    while (read(ended[0], &byte, 1) > 0) continue;
    execv(argv[1], argv + 1);
    _exit(kCouldNotStart);
  }
  _exit(0);
}

int main(int argc, char** argv) {
  if (argc < 2) return kUsageStatus;
  const char* terminal = getenv("STAND_IN_TERMINAL");
  const int leaves = terminal && strcmp(terminal, "ended") == 0;
  if (leaves) prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t child = fork();
  if (child < 0) return kCouldNotStart;
  if (child == 0) {
    if (setsid() < 0) _exit(kCouldNotStart);
    if (terminal && TakeTerminal() < 0) _exit(kCouldNotStart);
    if (leaves) LeaveBehind(argv);
    execv(argv[1], argv + 1);
    _exit(kCouldNotStart);
  }
  // The program's status, whichever process turns out to be it.
  int status = 0, programs = 0;
  for (pid_t ended; (ended = waitpid(-1, &programs, 0)) > 0;) {
    if (ended != child || !leaves) status = programs;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
}
