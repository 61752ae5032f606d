// The two functions that a fuzz target defines.
#pragma once

#include <cstdlib>

#include "platform/core/types.h"

// Sound inputs for the fuzzer to start from.
std::vector<Bytes> Seeds();

// Must come back from any input.
void Fuzz(ByteSpan input);

inline void Require(bool condition) {
  if (!condition) std::abort();
}
