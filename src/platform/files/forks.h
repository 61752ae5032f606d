// Reading and writing the two forks of a file. The data fork of a symbolic link is the text of its target.
#pragma once

#include <utility>

#include "platform/files/fsspec.h"

enum Permission { fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
enum class Fork { kData, kResource };

// Every file has both forks, though they may be empty. A locked file opened for writing gives permErr.
Result<RefNum> FSpOpenDF(const FSSpec& file, Permission permission);
Result<RefNum> FSpOpenRF(const FSSpec& file, Permission permission);

// What was written may fail to reach the disk as late as this.
OSErr FSClose(RefNum fork);

struct ReadResult {
  size_t count = 0;     // also after an error
  OSErr error = noErr;  // eofErr when the fork ended before the buffer was full
};

// All four leave the mark behind the last byte that they moved.
ReadResult FSRead(RefNum fork, MutableByteSpan buffer);
ReadResult FSReadAt(RefNum fork, uint64_t offset, MutableByteSpan buffer);
OSErr FSWrite(RefNum fork, ByteSpan data);
OSErr FSWriteAt(RefNum fork, uint64_t offset, ByteSpan data);

Result<uint64_t> GetFPos(RefNum fork);
// From the start. Beyond the end it gives eofErr, with the mark at the end.
OSErr SetFPos(RefNum fork, uint64_t offset);
Result<uint64_t> GetEOF(RefNum fork);
OSErr SetEOF(RefNum fork, uint64_t length);

// The file as it was named when the fork was opened.
Result<FSSpec> GetFileLocation(RefNum fork);
Result<VRefNum> GetVRefNum(RefNum fork);

// Closes a fork when the scope is left. Whoever wrote to it calls `Close` and looks at the result.
class [[nodiscard]] ScopedFork {
 public:
  explicit ScopedFork(RefNum fork) : fork_(fork) {}
  ScopedFork(const ScopedFork&) = delete;
  ScopedFork& operator=(const ScopedFork&) = delete;
  ~ScopedFork() { Close(); }

  operator RefNum() const { return fork_; }
  OSErr Close() { return fork_ != 0 ? FSClose(Release()) : noErr; }
  RefNum Release() { return std::exchange(fork_, 0); }

 private:
  RefNum fork_;
};

Result<Bytes> ReadWholeFork(const FSSpec& file, Fork fork = Fork::kData);

// Gives a file a new data fork, wholly or not at all, and creates it if need be. The file keeps its owner,
// mode, Finder information and resource fork. A symbolic link gives paramErr.
OSErr ReplaceDataFork(const FSSpec& file, ByteSpan data);
