// Copies of a fork's bytes, a buffer at a time, during which the user can stop.
#pragma once

#include <functional>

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
// for a buffer of 3,072 bytes, memFullErr. A stop ends it with kUserStopped, which `gAbortErr` is not told
// of.
OSErr copyBytes(const ByteCopy& copy);

// Opens the fork of both files, the source's to read and the destination's to write, and hands them to
// `copy`. The destination is closed, and a failure to close it returned, after a copy that succeeded.
OSErr WithForksOf(const FSSpec& source, const FSSpec& destination, Fork fork,
                  const std::function<OSErr(RefNum from, RefNum to)>& copy);

// Copies that much of each fork into a file that exists, and deletes that file when the copy fails.
OSErr MyFSpFileCopy(const FSSpec& source, const FSSpec& destination, uint64_t dataLength,
                    uint64_t rsrcLength);

// The buffer of the file and folder copies, which one folder copy shares between all its files: 16,384 bytes,
// halved while memory is short down to 512. memFullErr when not even those can be had.
Result<Bytes> FileCopyBuffer();

// Copies all of an open fork into another, from the start, in pieces of the buffer's size, which should be a
// multiple of 512. The destination takes the whole length first, so that a disk without room for it fails
// before anything is written. Once the user has stopped the run, kUserStopped.
OSErr CopyFork(RefNum source, RefNum destination, MutableByteSpan buffer);
