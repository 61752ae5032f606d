#include "install/fork_copy.h"

#include <algorithm>

#include "common/file_layer.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "screens/progress.h"

namespace {

constexpr uint64_t kCopyBufferSize = 192 * 1024;
constexpr size_t kHalvingLimit = 4096;  // a buffer no larger than this is not halved again

// Halved for as long as memory is short, down to 3,072 bytes at the least.
Result<Bytes> CopyBuffer(uint64_t length) {
  for (size_t size = std::min(length, kCopyBufferSize);; size /= 2) {
    try {
      return Bytes(size);
    } catch (const std::bad_alloc&) {
      if (size <= kHalvingLimit) return Failure(memFullErr);
    }
  }
}

OSErr CopyFork(const FSSpec& source, const FSSpec& destination, Fork fork, uint64_t length,
               SourceEnd sourceEnd) {
  if (length == 0) return noErr;
  const Result<RefNum> reading = OpenFile(source, fsRdPerm, fork);
  if (!reading) return reading.error();
  const ScopedFork from(*reading);
  const Result<RefNum> writing = OpenFile(destination, fsRdWrPerm, fork);
  if (!writing) return writing.error();
  ScopedFork to(*writing);

  OSErr err = copyBytes({.source = from, .destination = to, .length = length});
  if (err == eofErr && sourceEnd == SourceEnd::kEndsTheCopy)
    err = noErr;  // it has shrunk since it was looked at
  return err != noErr ? err : to.Close();
}

}  // namespace

OSErr copyBytes(const ByteCopy& copy) {
  if (copy.length == 0) return noErr;
  Result<Bytes> buffer = CopyBuffer(copy.length);
  if (!buffer) return buffer.error();
  uint64_t progressLeft = copy.progressBound;
  for (uint64_t done = 0; done < copy.length;) {
    if (OSErr err = GiveProgressTime()) return err;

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

OSErr MyFSpFileCopy(const FSSpec& source, const FSSpec& destination, uint64_t dataLength, uint64_t rsrcLength,
                    SourceEnd sourceEnd) {
  ScopeExit deletePartialCopy([&] { HDelete(destination); });
  if (OSErr err = CopyFork(source, destination, Fork::kData, dataLength, sourceEnd)) return err;
  if (OSErr err = CopyFork(source, destination, Fork::kResource, rsrcLength, sourceEnd)) return err;
  deletePartialCopy.Dismiss();
  return noErr;
}
