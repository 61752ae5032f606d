#include "install/extraction.h"

#include <algorithm>

#include "archive/crc.h"
#include "archive/decompressor.h"
#include "archive/substitution.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "install/long_names.h"
#include "install/segments.h"
#include "install/shadow_files.h"
#include "install/stop_polling.h"
#include "platform/ui/events.h"
#include "screens/progress.h"

namespace {

constexpr size_t kChunkSize = 98304;  // of stored data; also the most that a combined block may hold

using Sink = std::function<OSErr(ByteSpan)>;

struct CombinedBlock {
  int segment = 0;
  uint32_t offset = 0;
  Bytes contents;  // as much as the buffer holds; what the stream did not fill is zero
};
std::optional<CombinedBlock> gCombinedBlock;  // the one that was expanded last

// With the mouse button down the user may be clicking Stop, and should not have to wait for the next check;
// such a stop ends the stream at once. One that the ordinary check notices is reported when the file is done.
bool DeCompCallBack() {
  if (Button()) return MyProgressAbort();
  GiveProgressTime();
  return false;
}

// One fork's data, or one combined block's, at the archive's read position. It gives no more than its room.
class Stream {
 public:
  Stream(uint32_t storedLength, uint32_t room, Sink sink)
      : unread_(storedLength), unwritten_(room), sink_(std::move(sink)) {}

  // Leaves the read position behind the stream.
  OSErr Extract(const FileItemRec& item) {
    if (item.flags.Has(ItemFlag::kStored)) {
      return UnCompExtract([this](ByteSpan data) { return ExtractUnCompWrite(data); });
    }
    if (OSErr err = Expand()) return err;
    return UnCompExtract([](ByteSpan) { return noErr; });  // padding
  }

  bool FilledItsRoom() const { return unwritten_ == 0; }

 private:
  Result<size_t> ExtractUnCompRead(MutableByteSpan buffer) {
    if (OSErr err = FillBuffer(buffer)) return Failure(err);
    DecryptData(buffer);
    unread_ -= buffer.size();
    return buffer.size();
  }

  OSErr ExtractUnCompWrite(ByteSpan data) {
    // Past its room a fork contradicts the catalog, and a combined block would be written past the buffer.
    if (data.size() > unwritten_) return kWrongLengthErr;
    unwritten_ -= data.size();
    return sink_(data);
  }

  OSErr Expand() {
    QARN4PB block = {.readProc = [this](MutableByteSpan buffer) { return ExtractUnCompRead(buffer); },
                     .writeProc = [this](ByteSpan data) { return ExtractUnCompWrite(data); },
                     .compressedSize = unread_,
                     .progressProc = [](uint32_t) { return DeCompCallBack(); }};
    return QARN4(block);
  }

  // Hands on what is left of the stream as it is stored.
  OSErr UnCompExtract(const Sink& sink) {
    static std::array<uint8_t, kChunkSize> buffer;
    while (unread_ > 0) {
      const MutableByteSpan chunk = std::span(buffer).first(std::min<size_t>(unread_, kChunkSize));
      if (OSErr err = ExtractUnCompRead(chunk).error()) return err;
      if (OSErr err = sink(chunk)) return err;
      if (DeCompCallBack()) return kUserStopped;
    }
    return noErr;
  }

  uint32_t unread_;
  uint32_t unwritten_;
  Sink sink_;
};

bool HoldsBlockOf(const FileItemRec& item) {
  // Every segment's first block lies at offset 44: without the segment, another's files would seem damaged.
  return gCombinedBlock && gCombinedBlock->segment == item.segmentNumber &&
         gCombinedBlock->offset == item.dataOffset;
}

// Holds the entry's block, and tells whether it came to the length that the entry claims for it. Only then is
// the fork that expanded it given its part.
Result<bool> ExpandCombinedBlock(const FileItemRec& item) {
  if (item.rsrcCompLength > kChunkSize) return Failure(kWrongLengthErr);
  CombinedBlock block = {item.segmentNumber, item.dataOffset};
  bool cameToItsLength = false;
  const auto collect = [&](ByteSpan data) {
    block.contents.insert(block.contents.end(), data.begin(), data.end());
    cameToItsLength = cameToItsLength || block.contents.size() == item.rsrcCompLength;
    return noErr;
  };
  if (OSErr err = SeekInArchive(block.segment, block.offset)) return Failure(err);
  if (OSErr err = Stream(item.dataCompLength, kChunkSize, collect).Extract(item)) return Failure(err);
  block.contents.resize(kChunkSize);
  // Held once expanded, not before: the entry after one without forks would be given another block's bytes.
  gCombinedBlock = std::move(block);
  return cameToItsLength;
}

class ArchiveSource : public ContentSource {
 public:
  explicit ArchiveSource(const FileItemRec& item) : item_(item) {}

  OSErr Fill(const FSSpec& file, WantedForks wanted) override {
    gCRC = RestartCRC();
    for (const Fork fork : {Fork::kData, Fork::kResource}) {
      if (OSErr err = FillFork(file, fork, wanted.Has(fork))) return err;
    }
    // Nothing has used the file yet: merging and external code must never see damaged data.
    if (gCRC == item_.crc) return noErr;
    ParamText(NameOnDisk(item_));
    GenericTellUser(msg::kFileDamaged);
    return kSkipped;
  }

 private:
  uint32_t LengthOf(Fork fork) const { return fork == Fork::kData ? item_.dataLength : item_.rsrcLength; }

  OSErr FillFork(const FSSpec& file, Fork fork, bool isWanted) const {
    if (LengthOf(fork) == 0) return noErr;
    const Result<RefNum> opened = isWanted ? OpenFile(file, fsRdWrPerm, fork) : 0;
    if (!opened) return TellUserAboutFile(msg::kCannotOpenFile, opened.error(), NameOnDisk(item_));
    ScopedFork output(*opened);
    if (IsFirstToRead(fork)) {
      if (OSErr err = GoToSegment(item_.segmentNumber)) return err;  // that has told of its failure
    }

    const auto write = [&](ByteSpan data) {
      gCRC = UpdateCRC(data);
      Add2Progress(data.size());
      return isWanted ? WriteDataCurPos(output, data) : noErr;
    };
    OSErr err =
        item_.flags.Has(ItemFlag::kCombined) ? TakeFromBlock(fork, write) : TakeFromStream(fork, write);
    if (err == noErr) err = output.Close();
    return ReportExtractionError(err, NameOnDisk(item_));
  }

  // The fork whose data are read first, from the segment where the item's data begin. A block that is held
  // already is not read again.
  bool IsFirstToRead(Fork fork) const {
    if (item_.flags.Has(ItemFlag::kCombined) && HoldsBlockOf(item_)) return false;
    return fork == Fork::kData || item_.dataLength == 0;
  }

  // The resource fork's stream follows the data fork's without a gap, perhaps in another segment.
  OSErr TakeFromStream(Fork fork, const Sink& write) const {
    if (fork == Fork::kData || item_.dataLength == 0) {
      if (OSErr err = SeekInArchive(item_.segmentNumber, item_.dataOffset)) return err;
    }
    const uint32_t stored = fork == Fork::kData ? item_.dataCompLength : item_.rsrcCompLength;
    Stream stream(stored, LengthOf(fork), write);
    if (OSErr err = stream.Extract(item_)) return err;
    return stream.FilledItsRoom() ? noErr : kWrongLengthErr;
  }

  // A block that falls short of its length costs only the entry whose checksum then fails, and the entries
  // after it take what it gave.
  OSErr TakeFromBlock(Fork fork, const Sink& write) const {
    if (!HoldsBlockOf(item_)) {
      const Result<bool> cameToItsLength = ExpandCombinedBlock(item_);
      if (!cameToItsLength) return cameToItsLength.error();
      if (!*cameToItsLength) return noErr;
    }
    const ByteSpan block = gCombinedBlock->contents;
    const uint64_t offset = fork == Fork::kData ? item_.dataForkOffset : item_.rsrcForkOffset;
    // A fork that reaches past the buffer would be read from beyond its end.
    if (offset + LengthOf(fork) > block.size()) return kWrongLengthErr;
    return write(block.subspan(offset, LengthOf(fork)));
  }

  const FileItemRec& item_;
};

}  // namespace

OSErr Extract1File(FileJob& job) {
  if (ComesFromShadowFile(job)) return InstallFromShadowFile(job);
  ArchiveSource source(job.item);
  return InstallFile(job, source);
}

void ForgetCombinedBlock() { gCombinedBlock.reset(); }
