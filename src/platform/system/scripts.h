// Running the scripts that an archive brings.
#pragma once

#include "platform/core/errors.h"

constexpr OSErr invalidComponentID = -3000;

// Writes the text to a file that nobody else can read or change, runs it with the arguments as they are,
// waits for its end and removes the file. A text without a "#!" line is a script for /bin/sh. The result is
// 0, the wait status as `system` gives it, or a file error.
OSErr RunShellScript(std::string_view text, std::span<const std::string> arguments);

// Runs a compiled script with the scripting component. This host has none, which gives invalidComponentID.
OSErr OSALoadExecute(ByteSpan compiledScript);
