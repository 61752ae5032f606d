// QARN4 streams. The codes come from zlib, so that the decoder meets an encoder that knows nothing of it.
#pragma once

#include "platform/core/types.h"

// Puts a stream together block by block, or bit by bit.
class StreamWriter {
 public:
  // The low `count` bits, at most 32, lowest first.
  StreamWriter& Bits(uint32_t value, int count);
  // At most 65,535 bytes.
  StreamWriter& Stored(ByteSpan data, bool final);
  // Dynamic blocks that refer to nothing before `data`, and stored ones wherever zlib would use another kind.
  StreamWriter& Compressed(ByteSpan data, bool final);

  Bytes Finish();

 private:
  bool TryDynamicBlocks(ByteSpan data, bool final);
  void AlignToWord();

  Bytes bytes_;  // in the order in which they are decoded
  uint64_t pending_ = 0;
  int pendingCount_ = 0;
};

Bytes CompressStream(ByteSpan data);

// The same data as a plain RFC 1951 stream.
Bytes Deflate(ByteSpan data);
