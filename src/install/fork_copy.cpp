#include "install/fork_copy.h"

#include <algorithm>

#include "common/file_layer.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "screens/progress.h"

namespace {

constexpr uint64_t kCopyBufferSize = 192 * 1024;
constexpr size_t kHalvingLimit = 4096;  // a buffer no larger than this is not halved again

constexpr size_t kFileCopyBufferSize = 16 * 1024;
constexpr size_t kSmallFileCopyBufferSize = 512;
constexpr size_t kBlockSize = 512;  // what reads and writes are a multiple of where the buffer allows

// Halved for as long as memory is short; a size of `least` or less is the last that is tried.
Result<Bytes> HalvedBuffer(size_t size, size_t least) {
  for (;; size /= 2) {
    try {
      return Bytes(size);
    } catch (const std::bad_alloc&) {
      if (size <= least) return Failure(memFullErr);
    }
  }
}

// Down to 3,072 bytes at the least.
Result<Bytes> CopyBuffer(uint64_t length) {
  return HalvedBuffer(static_cast<size_t>(std::min(length, kCopyBufferSize)), kHalvingLimit);
}

OSErr CopyWholeFork(const FSSpec& source, const FSSpec& destination, Fork fork, uint64_t length) {
  if (length == 0) return noErr;
  return WithForksOf(source, destination, fork, [&](RefNum from, RefNum to) {
    return copyBytes({.source = from, .destination = to, .length = length});
  });
}

// A transfer is a call of its own, during which the interface is kept alive, and which the stop then fails.
OSErr AfterTransfer(OSErr err) { return GiveProgressTime() != noErr ? kUserStopped : err; }

}  // namespace

OSErr WithForksOf(const FSSpec& source, const FSSpec& destination, Fork fork,
                  const std::function<OSErr(RefNum from, RefNum to)>& copy) {
  const Result<RefNum> reading = OpenFile(source, fsRdPerm, fork);
  if (!reading) return reading.error();
  const ScopedFork from(*reading);
  const Result<RefNum> writing = OpenFile(destination, fsRdWrPerm, fork);
  if (!writing) return writing.error();
  ScopedFork to(*writing);
  const OSErr err = copy(from, to);
  return err != noErr ? err : to.Close();
}

OSErr copyBytes(const ByteCopy& copy) {
  if (copy.length == 0) return noErr;
  Result<Bytes> buffer = CopyBuffer(copy.length);
  if (!buffer) return buffer.error();
  uint64_t progressLeft = copy.progressBound;
  for (uint64_t done = 0; done < copy.length;) {
    if (OSErr err = PollForStop()) return err;

    const MutableByteSpan chunk =
        std::span(*buffer).first(std::min<uint64_t>(copy.length - done, buffer->size()));
    const ReadResult read = FSReadAt(copy.source, copy.sourceOffset + done, chunk);
    const ByteSpan piece = chunk.first(read.count);
    const OSErr written = copy.destination != 0 && !piece.empty()
                              ? WriteData(copy.destination, copy.destinationOffset + done, piece)
                              : noErr;
    done += piece.size();
    // What was read counts, also when it could not be written.
    if (const uint64_t progress = std::min<uint64_t>(piece.size(), progressLeft); progress != 0) {
      Add2Progress(progress);
      progressLeft -= progress;
    }
    if (read.error != noErr || piece.empty()) return read.error != noErr ? read.error : eofErr;
    if (written != noErr) return written;
  }
  return noErr;
}

OSErr MyFSpFileCopy(const FSSpec& source, const FSSpec& destination, uint64_t dataLength,
                    uint64_t rsrcLength) {
  ScopeExit deletePartialCopy([&] { HDelete(destination); });
  if (OSErr err = CopyWholeFork(source, destination, Fork::kData, dataLength)) return err;
  if (OSErr err = CopyWholeFork(source, destination, Fork::kResource, rsrcLength)) return err;
  deletePartialCopy.Dismiss();
  return noErr;
}

Result<Bytes> FileCopyBuffer() { return HalvedBuffer(kFileCopyBufferSize, kSmallFileCopyBufferSize); }

OSErr CopyFork(RefNum source, RefNum destination, MutableByteSpan buffer) {
  if (buffer.empty()) return paramErr;
  const Result<uint64_t> length = GetEOF(source);
  if (!length) return length.error();
  if (OSErr err = SetEOF(destination, *length)) return err;

  const MutableByteSpan request =
      buffer.first(buffer.size() >= kBlockSize ? buffer.size() / kBlockSize * kBlockSize : buffer.size());
  for (uint64_t offset = 0;;) {
    const ReadResult read = FSReadAt(source, offset, request);
    if (OSErr err = AfterTransfer(read.error == eofErr ? noErr : read.error)) return err;
    if (read.count != 0) {
      if (OSErr err = AfterTransfer(WriteData(destination, offset, request.first(read.count)))) return err;
    }
    if (read.count < request.size()) return noErr;
    offset += read.count;
  }
}
