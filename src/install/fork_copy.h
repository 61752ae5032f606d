// Copies of a fork's bytes, a buffer at a time, during which the user can stop.
#pragma once

#include "platform/files/forks.h"

struct ByteCopy {
  RefNum source = 0;
  RefNum destination = 0;  // 0 reads the bytes, and counts them, without writing them
  uint64_t sourceOffset = 0;
  uint64_t destinationOffset = 0;
  uint64_t length = 0;
  uint32_t progressBound = 0;  // the most that this copy adds to the progress bars
};

// A source that ends before `length` gives eofErr, after what it held has been copied. With too little memory
// for a buffer of 3,072 bytes, memFullErr.
OSErr copyBytes(const ByteCopy& copy);

enum class SourceEnd {
  kIsAnError,    // the lengths are what the source must hold
  kEndsTheCopy,  // they are what it held when it was looked at
};

// Copies that much of each fork into a file that exists, and deletes that file when the copy fails.
OSErr MyFSpFileCopy(const FSSpec& source, const FSSpec& destination, uint64_t dataLength, uint64_t rsrcLength,
                    SourceEnd sourceEnd = SourceEnd::kIsAnError);
