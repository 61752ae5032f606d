// QARN4, the archive's decompressor. It touches no file: it pulls and pushes bytes through its caller's
// procedures.
#pragma once

#include <functional>

#include "platform/core/errors.h"

constexpr OSErr kBadSelectorErr = -1;
constexpr OSErr kWorkAreaTooSmallErr = -2;
constexpr OSErr kNoBuffersErr = -3;
constexpr OSErr kIncompleteCodeErr = -4;
constexpr OSErr kOversubscribedCodeErr = -5;
constexpr OSErr kBadCodeLengthsErr = -7;
constexpr OSErr kBadSymbolErr = -8;  // also a match from before the start
constexpr OSErr kBadBlockTypeErr = -9;
constexpr OSErr kBadStoredLengthErr = -10;

constexpr size_t kQARN4BufferSize = 65536;  // the most that is read or written at once

enum class QARN4Selector : uint32_t { kInitialize = 1, kDecompress = 3, kDispose = 4 };
constexpr uint32_t kQARN4AllocateBuffers = 2;  // in `flags`

struct QARN4PB {
  QARN4Selector selector = QARN4Selector::kDecompress;
  std::function<Result<size_t>(MutableByteSpan buffer)> readProc;  // gives the count delivered
  std::function<OSErr(ByteSpan data)> writeProc;
  uint32_t compressedSize = 0;
  uint32_t expandedSize = 0;  // set by a successful decompression
  uint32_t flags = 0;
  MutableByteSpan workArea;  // optional: two buffers' worth, used in place of the decompressor's own
  // Optional. Asked before every write, and once after the last; true ends the call with `kUserStopped`.
  std::function<bool(uint32_t bytesWritten)> progressProc;
};

// A stream that is cut short gives eofErr. An error of a procedure ends the call and is returned as it is. A
// procedure must not call `QARN4` itself.
OSErr QARN4(QARN4PB& block);
