#include "platform/system/scripts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/host_descriptor.h"
#include "platform/core/host_environment.h"
#include "platform/core/scope_exit.h"
#include "platform/system/host_spawn.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// The interpreter and its one argument, read as the kernel would. Naming them ourselves lets a script run
// from a file system that is mounted "noexec".
std::vector<std::string> InterpreterOf(std::string_view text) {
  const std::string_view firstLine = text.substr(0, text.find('\n'));
  const std::string_view line = firstLine.starts_with("#!") ? Trimmed(firstLine.substr(2)) : "";
  if (line.empty()) return {"/bin/sh"};
  const size_t blank = line.find_first_of(kBlanks);
  if (blank == std::string_view::npos) return {std::string(line)};
  return {std::string(line.substr(0, blank)), std::string(Trimmed(line.substr(blank)))};
}

OSErr WriteNewFile(const std::string& path, std::string_view text) {
  const host::Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRWXU));
  if (!file) return permErr;
  while (!text.empty()) {
    const ssize_t count = write(file.get(), text.data(), text.size());
    if (count < 0) return errno == ENOSPC ? dskFulErr : ioErr;
    text.remove_prefix(count);
  }
  return noErr;
}

}  // namespace

OSErr RunShellScript(std::string_view text, std::span<const std::string> arguments) {
  std::string folder = host::ScratchFolder() + "/.quennelbry-script-XXXXXX";
  if (!mkdtemp(folder.data())) return permErr;
  const ScopeExit removeFolder([&] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  const std::string path = folder + "/script";
  if (OSErr err = WriteNewFile(path, text)) return err;

  host::Program program = {.arguments = InterpreterOf(text)};
  program.arguments.push_back(path);
  program.arguments.insert(program.arguments.end(), arguments.begin(), arguments.end());
  const Result<pid_t> child = host::Spawn(program);
  if (!child) return child.error();
  if (!host::IsQtStarted()) return static_cast<OSErr>(host::WaitFor(*child));
  // The windows stay drawn while a script takes its time, and what the user does meanwhile waits its turn.
  for (;;) {
    if (const std::optional<int> status = host::HasEnded(*child)) return static_cast<OSErr>(*status);
    host::Nap();
  }
}

OSErr OSALoadExecute(ByteSpan /*compiledScript*/) { return invalidComponentID; }
