// Where messages go that nobody is there to see.
#pragma once

#include <string_view>

// Writes UTF-8 text and a line end. Carriage returns become line ends too.
void WriteStandardError(std::string_view text);
