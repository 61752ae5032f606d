// stand-in-launcher PROGRAM [ARGUMENT...]: starts the program, waits for it and ends as it did. Copies of it
// on a test machine play the desktop's programs that start others, such as its file manager.
#include <sys/wait.h>
#include <unistd.h>

enum { kUsageStatus = 2, kCouldNotStart = 127, kSignalStatusBase = 128 };

int main(int argc, char** argv) {
  if (argc < 2) return kUsageStatus;
  const pid_t child = fork();
  if (child < 0) return kCouldNotStart;
  if (child == 0) {
    execv(argv[1], argv + 1);
    _exit(kCouldNotStart);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return kCouldNotStart;
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
}
