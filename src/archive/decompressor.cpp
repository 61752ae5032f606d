/*
 * Runs the decompressor's three selectors. Buffers made by the initialize call stay in `gBuffers`
 * for later decompressions until dispose frees them or another initialize replaces them.
 */
#include "archive/decompressor.h"

#include "archive/stream_decoder.h"

namespace {

constexpr uint32_t kBufferFlags = 3;  // either of them asks for buffers

Bytes gBuffers;

OSErr QARN4Dispose() {
  gBuffers = Bytes();
  return noErr;
}

OSErr QARN4Initialize(const QARN4PB& block) {
  gBuffers = Bytes(block.flags & kBufferFlags ? 2 * kQARN4BufferSize : 0);
  return noErr;
}

OSErr QARN4Decompress(QARN4PB& block) {
  // The caller's work area takes precedence, so with one no initialize call is needed. Its first
  // half buffers input, its second output.
  const MutableByteSpan buffers = block.workArea.empty() ? MutableByteSpan(gBuffers) : block.workArea;
  if (buffers.empty()) return kNoBuffersErr;
  if (buffers.size() < 2 * kQARN4BufferSize) return kWorkAreaTooSmallErr;
  try {
    StreamInput input(block, buffers.data());
    StreamOutput output(block, buffers.data() + kQARN4BufferSize);
    DecodeStream(input, output);
    output.FlushAll();
    // Set only after the last flush has succeeded; a failure leaves it as it was.
    block.expandedSize = output.written();
    return noErr;
  } catch (const StreamError& failure) {
    return failure.error;
  }
}

}  // namespace

OSErr QARN4(QARN4PB& block) {
  switch (block.selector) {
    case QARN4Selector::kInitialize: return QARN4Initialize(block);
    case QARN4Selector::kDecompress: return QARN4Decompress(block);
    case QARN4Selector::kDispose: return QARN4Dispose();
  }
  return kBadSelectorErr;
}
