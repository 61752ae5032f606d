/*
 * Keeps an item's resource fork, Finder information, creation date and lock in an AppleDouble
 * companion beside it. Companions in other layouts can be read, but changes are made in place only
 * in our own, where each part has a fixed offset; `OpenForWriting` first rewrites the others
 * through `Replace`. A flag on each folder records that companions may exist there, and is set
 * before one appears.
 */
#include "platform/files/host_apple_double.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <tuple>

#include "platform/core/byte_stream.h"
#include "platform/files/host_names.h"

namespace host {
namespace {

constexpr uint32_t kMagic = 0x00051607;
constexpr uint32_t kVersion2 = 0x00020000;
constexpr uint32_t kResourceForkEntry = 2;
constexpr uint32_t kFinderInfoEntry = 9;
// `Open` looks for entries only in this many bytes. After the preamble's 26 there is room for 83
// descriptors of 12 bytes.
constexpr size_t kLongestHeader = 1024;

struct Preamble {
  BeU32 magic = kMagic;
  BeU32 version = kVersion2;
  uint8_t filler[16] = {};
  BeU16 entryCount = 2;  // the Finder information and the resource fork
};
// These structures are read and written as raw bytes, so padding would shift every field behind
// it.
static_assert(sizeof(Preamble) == 26);

struct EntryDescriptor {
  BeU32 id;
  BeU32 offset;
  BeU32 length;
};
static_assert(sizeof(EntryDescriptor) == 12);

// Our own layout. The creation date and the lock follow the Finder information inside its entry.
struct Header {
  Preamble preamble;
  EntryDescriptor finderInfo;
  EntryDescriptor fork;
  Metadata metadata;
};
static_assert(sizeof(Header) == 50 + sizeof(Metadata));

// 50 bytes: the preamble's 26 and two descriptors of 12.
constexpr size_t kMetadataOffset = sizeof(Header) - sizeof(Metadata);
// Keeps the end of the whole file, not just the fork's length, within 32 bits.
constexpr uint64_t kLongestFork = UINT32_MAX - sizeof(Header);

Header HeaderFor(const Metadata& metadata, uint64_t forkLength) {
  return {.finderInfo = {kFinderInfoEntry, kMetadataOffset, sizeof(Metadata)},
          .fork = {kResourceForkEntry, sizeof(Header), forkLength},
          .metadata = metadata};
}

Metadata ReadFinderInfoEntry(int file, const EntryDescriptor& entry) {
  // Only an entry of exactly our length is taken to hold our additions. From any other just the
  // Finder information is read, or less if the entry is shorter, and the rest of the metadata
  // keeps its defaults.
  const size_t length = entry.length == sizeof(Metadata) ? sizeof(Metadata) : sizeof(FInfo) + sizeof(DXInfo);
  Metadata metadata;
  ReadAt(file, entry.offset, MutableBytesOf(metadata).first(std::min<size_t>(length, entry.length)));
  return metadata;
}

// By descriptor, since the name may lead to another file by now.
void CopyAccess(const Item& item, int companion) {
  const Result<Status> status = item.status();
  // A link's own mode says nothing about access, so its companion keeps the mode it was created
  // with.
  if (!status || S_ISLNK(status->stx_mode)) return;
  std::ignore = fchown(companion, status->stx_uid, status->stx_gid);
  // Execute and set-ID bits are dropped, and the owner can read and write whatever the item says:
  // 0755 and 0444 both give 0644.
  fchmod(companion, (status->stx_mode & DEFFILEMODE) | S_IRUSR | S_IWUSR);
}

// In a shared folder anybody can put a file beside an item that is not theirs.
bool CanBelongTo(const Item& item, const Status& companion, int companionFolder) {
  if (!S_ISREG(companion.stx_mode)) return false;
  const Result<Status> folder = StatusAt(companionFolder);
  if (folder && !IsPlanted(companion, *folder)) return true;
  // A suspect companion still counts if it has the same owner as the item. Without an item to
  // compare with, it does not.
  const Result<Status> status = item.status();
  return status && status->stx_uid == companion.stx_uid;
}

void ExpectAppleDouble(const Item& item) {
  if (!item.IsVolumeRoot()) item.volume->folders[item.parent].mayHaveAppleDoubles = true;
}

}  // namespace

Result<AppleDouble> AppleDouble::Open(const Item& item) { return Open(item, O_RDONLY); }

Result<AppleDouble> AppleDouble::Open(const Item& item, int mode) {
  AppleDouble opened;
  opened.file_ = OpenAt(item.folder(), AppleDoubleOf(item).name, mode);
  // A link in the companion's place, or a name that the prefix makes too long, counts as having no
  // companion.
  if (!opened.file_) return Failure(errno == ELOOP || errno == ENAMETOOLONG ? fnfErr : LastError());
  const Result<Status> status = StatusAt(opened.file_.get());
  if (!status || !CanBelongTo(item, *status, item.folder())) return Failure(fnfErr);
  // Another hard link shares these contents, so `OpenForWriting` will not change them in place.
  opened.hasOtherNames_ = status->stx_nlink > 1;

  uint8_t start[kLongestHeader];
  const ReadResult read = ReadAt(opened.file_.get(), 0, start);
  if (read.error && read.error != eofErr) return Failure(read.error);
  ByteReader reader(ByteSpan(start, read.count));
  const auto preamble = reader.Read<Preamble>();
  if (!reader.ok() || preamble.magic != kMagic || preamble.version != kVersion2) return Failure(fnfErr);
  for (int i = 0; i < preamble.entryCount && reader.ok(); ++i) {
    const auto entry = reader.Read<EntryDescriptor>();
    if (entry.id == kFinderInfoEntry) opened.metadata_ = ReadFinderInfoEntry(opened.file_.get(), entry);
    if (entry.id == kResourceForkEntry && entry.offset <= status->stx_size) {
      opened.forkOffset_ = entry.offset;
      // The entry may promise more than the file holds. In a file of 1000 bytes, an entry at
      // offset 100 with length 2000 yields a fork of 900.
      opened.forkLength_ = std::min<uint64_t>(entry.length, status->stx_size - entry.offset);
    }
  }
  // Builds the header we would have written for what was just read and compares it byte for byte.
  // A fork that had to be clipped fails this too, so it is rewritten before it is changed.
  const Header ours = HeaderFor(opened.metadata_, opened.forkLength_);
  opened.hasOurLayout_ = AsText(ByteSpan(start, read.count)).starts_with(AsText(BytesOf(ours)));
  return opened;
}

Result<AppleDouble> AppleDouble::OpenForWriting(const Item& item) {
  EndNewFile();  // its metadata may come to live in the companion
  Result<AppleDouble> existing = Open(item, O_RDWR);
  const bool isUsable = existing && existing->hasOurLayout_ && !existing->hasOtherNames_;
  // An error other than fnfErr goes back to the caller, since replacing a companion that could not
  // be read would lose its contents.
  if (isUsable || (!existing && existing.error() != fnfErr)) return existing;
  // The whole fork passes through memory on its way into the new companion.
  Bytes fork(existing ? existing->forkLength_ : 0);
  if (existing) {
    if (const OSErr err = existing->ReadFork(0, fork).error) return Failure(err);
  }
  if (const OSErr err = Replace(item, fork)) return Failure(err);
  return Open(item, O_RDWR);
}

OSErr AppleDouble::Replace(const Item& item, ByteSpan fork) {
  // Only the fork is replaced; the metadata of the old companion carry over.
  const Result<AppleDouble> old = Open(item);
  const Item scratch = item.Scratch();
  Descriptor file = OpenAt(scratch.folder(), scratch.name, O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (!file) return LastError();
  ExpectAppleDouble(item);
  CopyAccess(item, file.get());
  OSErr err = WriteAt(file.get(), 0, BytesOf(HeaderFor(old ? old->metadata_ : Metadata(), fork.size())));
  if (!err) err = WriteAt(file.get(), sizeof(Header), fork);
  // Syncing matters only where an older companion could be lost in a crash.
  if (!err && old) err = ErrorOf(fdatasync(file.get()));
  if (!err) err = CloseWritten(file);
  return CommitScratch(scratch, AppleDoubleOf(item), err);
}

ReadResult AppleDouble::ReadFork(uint64_t offset, MutableByteSpan buffer) const {
  // The inner minimum keeps the subtraction from wrapping. In a fork of 100 bytes, 20 bytes at 90
  // give 10 and eofErr, and at 150 they give none. Bytes behind the fork, which may belong to
  // another entry, stay out of reach.
  const size_t count = std::min<uint64_t>(buffer.size(), forkLength_ - std::min(offset, forkLength_));
  ReadResult read = ReadAt(file_.get(), forkOffset_ + offset, buffer.first(count));
  if (!read.error && count < buffer.size()) read.error = eofErr;
  return read;
}

// Relies on our layout, which `OpenForWriting` provides: the fork comes last, so it can grow
// without running into anything.
OSErr AppleDouble::WriteFork(uint64_t offset, ByteSpan data) {
  // Written as a subtraction, so that a huge offset cannot overflow a sum and slip through.
  if (offset > kLongestFork || data.size() > kLongestFork - offset) return dskFulErr;
  if (const OSErr err = WriteAt(file_.get(), forkOffset_ + offset, data)) return err;
  if (data.empty() || offset + data.size() <= forkLength_) return noErr;
  // The header follows the data, so an interruption between them leaves the old length and not one
  // that covers bytes not yet written.
  forkLength_ = offset + data.size();
  return WriteHeader();
}

OSErr AppleDouble::SetForkLength(uint64_t length) {
  if (length > kLongestFork) return dskFulErr;
  // As for a data fork: one that grows has its room on the disk at once, where the file system can set it
  // aside.
  if (length > forkLength_ &&
      fallocate(file_.get(), 0, static_cast<off_t>(forkOffset_ + forkLength_),
                static_cast<off_t>(length - forkLength_)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return LastError();
  }
  // The fork is the last part of the file, so cutting the file cuts nothing else. If the header is
  // then not written, `Open` clips the length it still claims.
  if (ftruncate(file_.get(), forkOffset_ + length) != 0) return LastError();
  forkLength_ = length;
  return WriteHeader();
}

OSErr AppleDouble::SetMetadata(const Metadata& metadata) {
  metadata_ = metadata;
  return WriteAt(file_.get(), kMetadataOffset, BytesOf(metadata));
}

void AppleDouble::MatchAccess(const Item& item) const {
  // With several hard links the file serves other names too, whose access should not follow this
  // item.
  if (!hasOtherNames_) CopyAccess(item, file_.get());
}

// Without the metadata, which may have been changed since the fork was opened.
OSErr AppleDouble::WriteHeader() {
  // The blank metadata are only a filler: the first 50 bytes are written, and the metadata start
  // right behind them.
  const Header header = HeaderFor({}, forkLength_);
  return WriteAt(file_.get(), 0, BytesOf(header).first(kMetadataOffset));
}

OSErr AppleDouble::Close(const Item& item) {
  const OSErr err = CloseWritten(file_);
  if (forkLength_ == 0) {
    // Opened afresh, because `metadata_` dates from when the fork was opened. The companion goes
    // only if both the fork and the current metadata are empty.
    const Result<AppleDouble> now = Open(item);
    if (now && now->forkLength_ == 0 && now->metadata_.IsBlank()) RemoveAppleDouble(item);
  }
  return err;
}

Item AppleDoubleOf(const Item& item) { return item.Sibling(std::string(kAppleDoublePrefix) + item.name); }

bool MayHaveAppleDouble(const Item& item) {
  // A volume's root has no folder entry to carry the flag, so the answer for it is yes and the
  // disk decides.
  return item.IsVolumeRoot() || item.volume->folders[item.parent].mayHaveAppleDoubles;
}

void RemoveAppleDouble(const Item& item) { unlinkat(item.folder(), AppleDoubleOf(item).name.c_str(), 0); }

void RemoveStaleAppleDouble(const Item& item) {
  if (MayHaveAppleDouble(item)) RemoveAppleDouble(item);
}

// Call it after the item itself has moved: the owner is compared with the item at `to`, while the
// companion still lies in the folder of `from`.
OSErr MoveAppleDouble(const Item& from, const Item& to) {
  const Item source = AppleDoubleOf(from);
  const Result<Status> status = source.status();
  if (!status || !CanBelongTo(to, *status, from.folder())) {
    // With nothing to bring along, a companion already waiting at the new name must go, or the
    // item would take it for its own.
    RemoveStaleAppleDouble(to);
    return noErr;
  }
  ExpectAppleDouble(to);
  return ErrorOf(renameat(from.folder(), source.name.c_str(), to.folder(), AppleDoubleOf(to).name.c_str()));
}

OSErr ChangeAccessOfBoth(const Item& item, const std::function<OSErr()>& change) {
  // It is opened first, while it still has the same owner as the item.
  const Result<AppleDouble> companion = MayHaveAppleDouble(item) ? AppleDouble::Open(item) : Failure(fnfErr);
  const OSErr err = change();
  // Works through the descriptor opened before the change. One opened for reading is enough to set
  // owner and mode.
  if (!err && companion) companion->MatchAccess(item);
  return err;
}

}  // namespace host
