// The host's own commands. They are looked for in PATH, or under QUENNELBRY_ROOT in its usr/bin alone, and
// get their arguments as they are, never through a shell.
#pragma once

#include <optional>

#include "platform/core/errors.h"

namespace host {

std::optional<std::string> FindCommand(std::string_view name);

// Text from outside as an argument that no command takes for an option.
std::string Operand(std::string_view text);

// Waits for the command and gives its exit status; fnfErr when there is no such command. While this process
// acts as the console user, a command runs wholly as that user.
Result<int> RunCommand(std::string_view name, const std::vector<std::string>& arguments);

// The same without waiting, for a command that opens something on the desktop. It never runs as root in the
// console user's place.
OSErr StartCommand(std::string_view name, const std::vector<std::string>& arguments);

}  // namespace host
