/*
 * Finds the host's commands by name and runs them as child processes. Both ways go through
 * SpawnCommand: RunCommand waits and gives the exit status, while StartCommand returns at once and
 * keeps the child in gStartedCommands until a later start finds that it has ended.
 */
#include "platform/system/host_commands.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/host_environment.h"
#include "platform/system/host_spawn.h"
#include "platform/system/users.h"

namespace host {
namespace {

// A command killed by signal 9 gives 137.
constexpr int kSignalStatusBase = 128;  // as a shell reports it

std::vector<pid_t> gStartedCommands;

Result<pid_t> SpawnCommand(std::string_view name, const std::vector<std::string>& arguments,
                           std::optional<uint32_t> user) {
  const std::optional<std::string> path = FindCommand(name);
  if (!path) return Failure(fnfErr);
  Program program = {.arguments = {*path}, .user = user};
  program.arguments.insert(program.arguments.end(), arguments.begin(), arguments.end());
  return Spawn(program);
}

std::optional<std::string> CommandIn(std::string_view folder, std::string_view name) {
  // A relative folder would make the command depend on where the installer was started.
  if (!folder.starts_with('/')) return std::nullopt;
  std::string path = std::string(folder).append("/").append(name);
  if (access(path.c_str(), X_OK) != 0) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::string> FindCommand(std::string_view name) {
  // With a root set, only its /usr/bin is searched, and PATH has no say.
  if (!Root().empty()) return CommandIn(Root() + "/usr/bin", name);
  const char* setting = getenv("PATH");
  for (std::string_view folders = setting ? setting : "/usr/bin:/bin"; !folders.empty();) {
    const std::string_view folder = folders.substr(0, folders.find(':'));
    if (std::optional<std::string> path = CommandIn(folder, name)) return path;
    // Drops the folder and its colon. The last folder has no colon, so the count is capped at what
    // is left.
    folders.remove_prefix(std::min(folder.size() + 1, folders.size()));
  }
  return std::nullopt;
}

std::string Operand(std::string_view text) {
  // "-x" becomes "./-x", which a command reads as a file and not as an option.
  return std::string(text.starts_with('-') ? "./" : "").append(text);
}

Result<int> RunCommand(std::string_view name, const std::vector<std::string>& arguments) {
  // The console user is passed on only when the effective and real user differ; otherwise no user
  // is set.
  const bool actingAsUser = geteuid() != getuid();
  const Result<pid_t> child = SpawnCommand(name, arguments, actingAsUser ? GetConsoleUser() : std::nullopt);
  if (!child) return child.failure();
  const int status = WaitFor(*child);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
}

OSErr StartCommand(std::string_view name, const std::vector<std::string>& arguments) {
  std::erase_if(gStartedCommands, [](pid_t earlier) { return HasEnded(earlier).has_value(); });
  const Result<pid_t> child = SpawnCommand(name, arguments, GetConsoleUser());
  if (child) gStartedCommands.push_back(*child);
  return child.error();
}

}  // namespace host
