#include "platform/system/host_spawn.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/host_descriptor.h"
#include "platform/system/host_users.h"

namespace host {
namespace {

constexpr int kCannotRunStatus = 127;

std::vector<char*> NullTerminated(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

bool BecomeForGood(const Account& account) {
  return seteuid(getuid()) == 0 && setgroups(account.groups.size(), account.groups.data()) == 0 &&
         setgid(account.groupID) == 0 && setuid(account.userID) == 0;
}

// Runs between fork and exec in a process that has threads, so it must not allocate.
[[noreturn]] void Execute(char* const* arguments, char* const* environment, int input, const Account* account,
                          int failures) {
  if (input < 0) input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (dup2(input, STDIN_FILENO) >= 0 && (!account || BecomeForGood(*account))) {
    execve(arguments[0], arguments, environment);
  }
  const int failure = errno;
  [[maybe_unused]] const ssize_t written = write(failures, &failure, sizeof failure);
  _exit(kCannotRunStatus);
}

}  // namespace

Result<pid_t> Spawn(const Program& program) {
  const std::optional<Account> account = program.user ? FindAccount(*program.user) : std::nullopt;
  if (program.user && !account) return Failure(permErr);
  const std::vector<std::string> variables = EnvironmentFor(account);
  const std::vector<char*> arguments = NullTerminated(program.arguments);
  const std::vector<char*> environment = NullTerminated(variables);

  // A successful exec closes the pipe with nothing written to it.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return Failure(tmfoErr);
  const Descriptor failures(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    Execute(arguments.data(), environment.data(), program.input, account ? &*account : nullptr, ends[1]);
  }
  close(ends[1]);
  if (child < 0) return Failure(memFullErr);

  int failure = 0;
  if (TEMP_FAILURE_RETRY(read(failures.get(), &failure, sizeof failure)) <= 0) return child;
  WaitFor(child);
  return Failure(failure == ENOENT ? fnfErr : permErr);
}

int WaitFor(pid_t child) {
  int status = W_EXITCODE(kCannotRunStatus, 0);
  TEMP_FAILURE_RETRY(waitpid(child, &status, 0));
  return status;
}

std::optional<int> HasEnded(pid_t child) {
  int status = W_EXITCODE(kCannotRunStatus, 0);
  if (waitpid(child, &status, WNOHANG) == 0) return std::nullopt;
  return status;
}

}  // namespace host
