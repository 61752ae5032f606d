#include "platform/system/standard_error.h"

#include <algorithm>
#include <cstdio>
#include <string>

void WriteStandardError(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\r', '\n');
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}
