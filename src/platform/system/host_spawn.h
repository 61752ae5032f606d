// Starting host processes and learning how they ended.
#pragma once

#include <sys/types.h>

#include <optional>

#include "platform/core/errors.h"

namespace host {

struct Program {
  std::vector<std::string> arguments;  // the first is the path of the executable
  int input = -1;                      // its standard input; without one it reads nothing
  std::optional<uint32_t> user;        // it runs wholly as that user, with no way back to root
};

// An executable that cannot be run is an error, not a process that ends at once.
Result<pid_t> Spawn(const Program& program);

// Both give the wait status, once.
int WaitFor(pid_t child);
std::optional<int> HasEnded(pid_t child);

}  // namespace host
