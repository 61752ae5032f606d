/*
 * Gives each open data or resource fork a small reference number and carries reads, writes, length
 * changes and the close to it. `Open` resolves the name, lets one of two openers fill an
 * `OpenFork`, and only then puts it in the table `gForks`, where later calls find it by number.
 * Data forks work through a descriptor, resource forks through the AppleDouble companion. An
 * edited link target replaces the link only at the close. `ReplaceDataFork` uses no table entry:
 * it fills a scratch item and commits it over the file.
 */
#include "platform/files/forks.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/host_apple_double.h"
#include "platform/files/host_faults.h"

using host::Access;
using host::AppleDouble;
using host::Descriptor;
using host::Item;
using host::Status;

namespace {

// Resource files are numbered above this, so that the two kinds of number are never mistaken for each
// other.
constexpr size_t kMostOpenForks = 1000;
// A fork of exactly this length still passes in `ReadWholeFork`; one byte more gives memFullErr
// before any buffer is allocated.
constexpr uint64_t kLongestWholeFork = 1 << 30;
constexpr uint64_t kWriteBackStep = 1 << 20;

// A data fork has `file`. A resource fork has `companion`, unless it is empty and only read.
struct OpenFork {
  FSSpec spec;
  Item item;
  Descriptor file;
  std::optional<AppleDouble> companion;
  // Where the next `FSRead` or `FSWrite` starts. It can lie beyond the end after a read there,
  // since `Read` sets it without looking at the length.
  uint64_t mark = 0;
  uint64_t handedToDisk = 0;  // the data before it are on their way there
  bool isWritable = false;
  // `Close` then makes a symbolic link out of the contents, provided they were changed and are not
  // empty.
  bool isLinkTarget = false;
  bool isChanged = false;

  Result<uint64_t> Length() const {
    // Neither `file` nor `companion` means a resource fork without a companion, opened for
    // reading, so it is empty.
    if (!file) return companion ? companion->forkLength() : 0;
    const Result<Status> status = host::StatusAt(file.get());
    if (!status) return status.failure();
    return status->stx_size;
  }

  ReadResult Read(uint64_t offset, MutableByteSpan buffer) {
    // This first value is the answer for a fork that has neither store: reading nothing succeeds,
    // and reading anything meets the end at once.
    ReadResult read{.error = buffer.empty() ? noErr : eofErr};
    if (file) read = host::ReadAt(file.get(), offset, buffer);
    if (companion) read = companion->ReadFork(offset, buffer);
    mark = offset + read.count;
    return read;
  }

  OSErr Write(uint64_t offset, ByteSpan data) {
    if (!isWritable) return wrPermErr;
    // Set before the attempt, because a write that fails may have changed part of the fork
    // already.
    isChanged = true;
    // A writable fork without `file` has a companion, since `OpenResourceFork` fails when it
    // cannot get one.
    const OSErr err = file ? host::WriteAt(file.get(), offset, data) : companion->WriteFork(offset, data);
    if (err) return err;
    mark = offset + data.size();
    if (file) StartWriteBack();
    return noErr;
  }

  // The disk works while the engine does, and leaves little for `FlushVol` to wait for.
  void StartWriteBack() {
    // Rounds down to a whole step. With the mark at 2.5 MiB the first call hands over 0 to 2 MiB;
    // a write that then ends at 2.9 MiB starts nothing, and one that ends at 3 MiB hands over the
    // third.
    const uint64_t end = mark - mark % kWriteBackStep;
    if (end <= handedToDisk) return;
    sync_file_range(file.get(), handedToDisk, end - handedToDisk, SYNC_FILE_RANGE_WRITE);
    handedToDisk = end;
  }

  OSErr SetLength(uint64_t length) {
    if (!isWritable) return wrPermErr;
    isChanged = true;
    // A shorter fork pulls the mark back to its new end; a longer one leaves it where it is.
    mark = std::min(mark, length);
    return file ? SetFileLength(length) : companion->SetForkLength(length);
  }

  // A fork that grows has its room on the disk at once, so that a disk without it fails here rather than in
  // the middle of what is written next. A file system that cannot set room aside gives a sparse file.
  OSErr SetFileLength(uint64_t length) {
    const Result<uint64_t> old = Length();
    if (!old) return old.error();
    if (length > *old) {
      if (fallocate(file.get(), 0, 0, static_cast<off_t>(length)) == 0) return noErr;
      if (errno != EOPNOTSUPP && errno != ENOSYS) return host::LastError();
    }
    // Reached when the fork shrinks or keeps its length, and when room cannot be set aside.
    return host::ErrorOf(ftruncate(file.get(), static_cast<off_t>(length)));
  }

  OSErr Close() {
    if (companion && isWritable) {
      // Writing to the companion does not touch the item itself, so its times are set to now by
      // hand. For a link they are those of the link, not of its target.
      if (isChanged) utimensat(item.folder(), item.name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
      return companion->Close(item);
    }
    // A link cannot have an empty target, so contents that were emptied are closed without making
    // one. The length has to be asked while the descriptor is still open.
    if (isLinkTarget && isChanged && Length().value_or(0) > 0) return host::ReplaceWithLink(item, file.get());
    return host::CloseWritten(file);
  }
};

std::vector<std::optional<OpenFork>> gForks;  // reference number n is at n - 1

// For 0 and negative numbers the index wraps to a huge value and fails the bounds check, as does
// the number of a resource file. The pointer holds only until the next `Register`, which may move
// the table.
OpenFork* FindFork(RefNum fork) {
  const size_t index = fork - 1;
  return index < gForks.size() && gForks[index] ? &*gForks[index] : nullptr;
}

Result<OpenFork*> BeginCallOnFork(RefNum fork) {
  if (const OSErr err = host::BeginFileCall()) return Failure(err);
  if (OpenFork* open = FindFork(fork)) return open;
  return Failure(rfNumErr);
}

// Takes the lowest free place: with 1 and 3 open, the next fork gets 2. A number is thus used
// again after its fork is closed, and one that is kept too long may name another fork.
Result<RefNum> Register(OpenFork fork) {
  size_t index = 0;
  while (index < gForks.size() && gForks[index]) ++index;
  if (index == kMostOpenForks) return Failure(tmfoErr);
  if (index == gForks.size()) gForks.emplace_back();
  gForks[index] = std::move(fork);
  return index + 1;
}

// The text of a link's target is read and written in a file in memory.
OSErr OpenLinkTarget(OpenFork& fork) {
  // Written past `OpenFork::Write`, so that the mark stays at 0 and `isChanged` stays false. A
  // link that is opened and closed without a write is therefore left alone.
  const Result<std::string> target = host::ReadLinkAt(fork.item.folder(), fork.item.name);
  if (!target) return target.error();
  fork.file = Descriptor(memfd_create("link", MFD_CLOEXEC));
  fork.isLinkTarget = true;
  return fork.file ? host::WriteAt(fork.file.get(), 0, AsBytes(*target)) : host::LastError();
}

OSErr OpenDataFork(OpenFork& fork) {
  if (fork.isWritable) {
    fork.file = host::TakeNewFile(fork.item);
    if (fork.file) return noErr;  // a plain file, with blank metadata
  }
  fork.file = host::OpenAt(fork.item.folder(), fork.item.name, fork.isWritable ? O_RDWR : O_RDONLY);
  // ELOOP is how a symbolic link shows itself here.
  if (!fork.file) return errno == ELOOP ? OpenLinkTarget(fork) : host::LastError();
  const Result<Status> status = host::StatusAt(fork.file.get());
  if (!status || !S_ISREG(status->stx_mode)) return fnfErr;
  if (!fork.isWritable) return noErr;
  const host::Metadata metadata = host::ReadMetadata(fork.item, fork.file.get());
  // A plain file can also stand for a link by its metadata. It is edited in place and becomes a
  // real link at the close.
  fork.isLinkTarget = metadata.MarksLink();
  return metadata.isLocked ? permErr : noErr;
}

OSErr OpenResourceFork(OpenFork& fork) {
  const Result<Status> status = fork.item.status();
  if (!status) return status.error();
  if (S_ISDIR(status->stx_mode)) return fnfErr;
  if (fork.isWritable && host::ReadMetadata(fork.item).isLocked) return permErr;
  Result<AppleDouble> companion =
      fork.isWritable ? AppleDouble::OpenForWriting(fork.item) : AppleDouble::Open(fork.item);
  if (companion) fork.companion = std::move(*companion);
  // To a reader a missing companion is just an empty fork. A writer needs one to write to, so for
  // it every error counts.
  return companion.error() == fnfErr && !fork.isWritable ? noErr : companion.error();
}

Result<RefNum> Open(const FSSpec& file, Permission permission, OSErr (*openFork)(OpenFork&)) {
  const bool isWritable = (permission & fsWrPerm) != 0;
  Result<Item> item = host::BeginCallOn(file, isWritable ? Access::kChange : Access::kRead);
  if (!item) return item.failure();
  OpenFork fork{.spec = file, .item = std::move(*item), .isWritable = isWritable};
  if (const OSErr err = openFork(fork)) return Failure(err);
  return Register(std::move(fork));
}

// The owner comes before the mode, since a change of owner clears the set-ID bits. Both are set by
// descriptor, so that no file that is slipped under the heir's name gets them.
OSErr InheritAttributes(const Item& heir, int heirFile, const Item& item, const Status& status) {
  if (const host::Metadata metadata = host::ReadMetadata(item); !metadata.IsBlank()) {
    if (const OSErr err = host::WriteMetadata(heir, metadata)) return err;
    host::RemoveAppleDouble(heir);  // where the metadata went there, the item's own has them too
  }
  const bool hasOwner = fchown(heirFile, status.stx_uid, status.stx_gid) == 0;
  // Without the right owner the set-ID bits must go, or the file would run with the rights of
  // somebody else: mode 04755 then becomes 0755.
  const bool hasMode = fchmod(heirFile, status.stx_mode & (hasOwner ? ALLPERMS : ACCESSPERMS)) == 0;
  return hasMode || errno == ENOTSUP ? noErr : host::LastError();
}

OSErr CheckReplaceable(const Item& item, const Status& status) {
  if (!S_ISREG(status.stx_mode)) return paramErr;
  if (host::ReadMetadata(item).isLocked) return permErr;
  // Committing a scratch item does not ask whether the old file may be written, so that is asked
  // here, for the effective user.
  return host::ErrorOf(faccessat(item.folder(), item.name.c_str(), W_OK, AT_EACCESS));
}

}  // namespace

Result<RefNum> FSpOpenDF(const FSSpec& file, Permission permission) {
  return Open(file, permission, OpenDataFork);
}

Result<RefNum> FSpOpenRF(const FSSpec& file, Permission permission) {
  return Open(file, permission, OpenResourceFork);
}

OSErr FSClose(RefNum fork) {
  const OSErr injected = host::BeginFileCall();
  OpenFork* open = FindFork(fork);
  if (!open) return rfNumErr;
  const OSErr err = injected ? injected : open->Close();
  // The number is given up even when closing failed, so a caller must not close it again.
  gForks[fork - 1].reset();
  return err;
}

ReadResult FSRead(RefNum fork, MutableByteSpan buffer) {
  // A bad number yields offset 0 here and then rfNumErr from `FSReadAt`. `GetFPos` does not begin
  // a file call, so one read counts as one call.
  return FSReadAt(fork, GetFPos(fork).value_or(0), buffer);
}

ReadResult FSReadAt(RefNum fork, uint64_t offset, MutableByteSpan buffer) {
  const Result<OpenFork*> open = BeginCallOnFork(fork);
  return open ? (*open)->Read(offset, buffer) : ReadResult{.error = open.error()};
}

OSErr FSWrite(RefNum fork, ByteSpan data) { return FSWriteAt(fork, GetFPos(fork).value_or(0), data); }

OSErr FSWriteAt(RefNum fork, uint64_t offset, ByteSpan data) {
  const Result<OpenFork*> open = BeginCallOnFork(fork);
  return open ? (*open)->Write(offset, data) : open.error();
}

Result<uint64_t> GetFPos(RefNum fork) {
  if (const OpenFork* open = FindFork(fork)) return open->mark;
  return Failure(rfNumErr);
}

OSErr SetFPos(RefNum fork, uint64_t offset) {
  const Result<uint64_t> length = GetEOF(fork);
  if (!length) return length.error();
  // `GetEOF` has succeeded, so the fork is there. In a fork of 100 bytes, offset 100 gives noErr,
  // while 120 gives eofErr and leaves the mark at 100.
  FindFork(fork)->mark = std::min(offset, *length);
  return offset > *length ? eofErr : noErr;
}

Result<uint64_t> GetEOF(RefNum fork) {
  const Result<OpenFork*> open = BeginCallOnFork(fork);
  return open ? (*open)->Length() : open.failure();
}

OSErr SetEOF(RefNum fork, uint64_t length) {
  const Result<OpenFork*> open = BeginCallOnFork(fork);
  return open ? (*open)->SetLength(length) : open.error();
}

Result<FSSpec> GetFileLocation(RefNum fork) {
  if (const OpenFork* open = FindFork(fork)) return open->spec;
  return Failure(rfNumErr);
}

Result<VRefNum> GetVRefNum(RefNum fork) {
  if (const OpenFork* open = FindFork(fork)) return open->spec.vRefNum;
  return Failure(rfNumErr);
}

Result<Bytes> ReadWholeFork(const FSSpec& file, Fork fork) {
  const Result<RefNum> opened = fork == Fork::kData ? FSpOpenDF(file, fsRdPerm) : FSpOpenRF(file, fsRdPerm);
  if (!opened) return opened.failure();
  const ScopedFork source(*opened);
  const Result<uint64_t> length = GetEOF(source);
  if (!length) return length.failure();
  if (*length > kLongestWholeFork) return Failure(memFullErr);
  Bytes contents(*length);
  // A file that was cut short after its length was taken gives eofErr here, not a partly filled
  // result.
  if (const OSErr err = FSRead(source, contents).error) return Failure(err);
  return contents;
}

OSErr ReplaceDataFork(const FSSpec& file, ByteSpan data) {
  const Result<Item> item = host::BeginCallOn(file, Access::kChange);
  if (!item) return item.error();
  const Result<Status> old = item->status();
  if (!old && old.error() != fnfErr) return old.error();
  if (const OSErr err = old ? CheckReplaceable(*item, *old) : noErr) return err;

  const Item scratch = item->Scratch();
  // In place of an existing file the scratch file is private to its owner until it inherits the
  // real mode, so nobody can read new contents that the old mode would have hidden.
  Descriptor contents = host::OpenAt(scratch.folder(), scratch.name, O_WRONLY | O_CREAT | O_EXCL,
                                     old ? S_IRUSR | S_IWUSR : DEFFILEMODE);
  if (!contents) return host::LastError();
  OSErr err = host::WriteAt(contents.get(), 0, data);
  // After the data, because writing to a file can clear its set-ID bits.
  if (!err && old) err = InheritAttributes(scratch, contents.get(), *item, *old);
  // The data must be on the disk before they take the old file's place, or a crash could leave
  // neither version whole.
  if (!err && old) err = host::ErrorOf(fdatasync(contents.get()));
  if (!err) err = host::CloseWritten(contents);
  // A companion left behind under this name would otherwise lend the new file its metadata and
  // resource fork. An existing file keeps its companion.
  if (!err && !old) host::RemoveStaleAppleDouble(*item);
  return host::CommitScratch(scratch, *item, err);
}
