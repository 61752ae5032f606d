// What a filled form says, for sending or printing.
#pragma once

#include <string>

// Both in the installer's encoding.
struct FormLine {
  std::string label;
  std::string value;
};
