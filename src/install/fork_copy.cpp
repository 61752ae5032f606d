#include "install/fork_copy.h"

#include <algorithm>

#include "common/file_layer.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "screens/progress.h"

namespace {

constexpr uint64_t kCopyBufferSize = 192 * 1024;

OSErr CopyFork(const FSSpec& source, const FSSpec& destination, Fork fork, uint64_t length) {
  if (length == 0) return noErr;
  const Result<RefNum> reading = OpenFile(source, fsRdPerm, fork);
  if (!reading) return reading.error();
  const ScopedFork from(*reading);
  const Result<RefNum> writing = OpenFile(destination, fsRdWrPerm, fork);
  if (!writing) return writing.error();
  ScopedFork to(*writing);

  if (OSErr err = copyBytes({.source = from, .destination = to, .length = length})) return err;
  return to.Close();
}

}  // namespace

OSErr copyBytes(const ByteCopy& copy) {
  Bytes buffer(std::min(copy.length, kCopyBufferSize));
  uint64_t progressLeft = copy.progressBound;
  for (uint64_t done = 0; done < copy.length;) {
    if (OSErr err = GiveProgressTime()) return err;

    const MutableByteSpan chunk = std::span(buffer).first(std::min(copy.length - done, kCopyBufferSize));
    if (OSErr err = FSReadAt(copy.source, copy.sourceOffset + done, chunk).error) return err;
    if (copy.destination != 0) {
      if (OSErr err = WriteData(copy.destination, copy.destinationOffset + done, chunk)) return err;
    }
    done += chunk.size();

    if (const uint64_t progress = std::min<uint64_t>(chunk.size(), progressLeft); progress != 0) {
      Add2Progress(progress);
      progressLeft -= progress;
    }
  }
  return noErr;
}

OSErr MyFSpFileCopy(const FSSpec& source, const FSSpec& destination, uint64_t dataLength,
                    uint64_t rsrcLength) {
  ScopeExit deletePartialCopy([&] { HDelete(destination); });
  if (OSErr err = CopyFork(source, destination, Fork::kData, dataLength)) return err;
  if (OSErr err = CopyFork(source, destination, Fork::kResource, rsrcLength)) return err;
  deletePartialCopy.Dismiss();
  return noErr;
}
