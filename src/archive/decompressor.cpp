#include "archive/decompressor.h"

#include "archive/stream_decoder.h"

namespace {

Bytes gBuffers;

OSErr QARN4Dispose() {
  gBuffers = Bytes();
  return noErr;
}

OSErr QARN4Initialize(const QARN4PB& block) {
  gBuffers = Bytes(block.flags & QARN4PB::kAllocateBuffers ? 2 * kStreamAreaSize : 0);
  return noErr;
}

OSErr QARN4Decompress(QARN4PB& block) {
  const MutableByteSpan buffers = block.workArea.empty() ? MutableByteSpan(gBuffers) : block.workArea;
  if (buffers.empty()) return kNotInitialized;
  if (buffers.size() < 2 * kStreamAreaSize) return kWorkAreaTooSmall;
  try {
    StreamInput input(block, buffers.data());
    StreamOutput output(block, buffers.data() + kStreamAreaSize);
    DecodeStream(input, output);
    output.FlushAll();
    block.expandedSize = output.written();
    return noErr;
  } catch (const StreamError& failure) {
    return failure.error;
  }
}

}  // namespace

OSErr QARN4(QARN4PB& block) {
  switch (block.selector) {
    case QARN4PB::Selector::kInitialize: return QARN4Initialize(block);
    case QARN4PB::Selector::kDecompress: return QARN4Decompress(block);
    case QARN4PB::Selector::kDispose: return QARN4Dispose();
  }
  return kBadSelector;
}
