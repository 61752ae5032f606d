/*
 * Stores an item's metadata in an extended attribute, or in its AppleDouble file where the file
 * system has no such attributes. `gNewFile` remembers one file just created, whose metadata reads
 * as blank without a look at the disk and whose open descriptor can be taken over. `WriteMetadata`
 * ends that state, as does `BeginCallOn` for another item. Changes of mode and owner are here too,
 * as is the replacement of a file by a symbolic link, which is built as a scratch item and then
 * renamed into place.
 */
#include "platform/files/host_metadata.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/core/byte_stream.h"
#include "platform/files/host_apple_double.h"

namespace host {
namespace {

constexpr char kAttributeName[] = "user.FinderInfo";
constexpr long kFchmodat2 = 452;  // from Linux 6.6, with the same number on every architecture

struct NewFile {
  // Null when no file is remembered; the other fields then mean nothing.
  const Volume* volume = nullptr;
  DirID parent = 0;
  std::string name;
  Descriptor file;
};
NewFile gNewFile;

bool IsNewFile(const Item& item) {
  return gNewFile.volume && item.volume == gNewFile.volume && item.parent == gNewFile.parent &&
         item.name == gNewFile.name;
}

Metadata MetadataFrom(const Item& item, ByteSpan attribute, ssize_t length) {
  if (length >= 0) return RecordFrom<Metadata>(attribute.first(length));
  // `errno` is still that of the caller's attribute call, so no other call may come before this
  // test.
  if (errno == ENOENT || !MayHaveAppleDouble(item)) return {};
  const Result<AppleDouble> companion = AppleDouble::Open(item);
  return companion ? companion->metadata() : Metadata();
}

// 0, or the host's error number.
int SetAttribute(const Item& item, const Metadata& metadata) {
  return lsetxattr(item.CallPath().c_str(), kAttributeName, &metadata, sizeof(metadata), 0) == 0 ? 0 : errno;
}

// The host lets only those who may write a file change its attributes, but its owner can borrow the right.
int SetAttributeOfReadOnly(const Item& item, const Metadata& metadata, mode_t mode) {
  // A file of mode 0444 becomes 0644 for the one call and then 0444 again. The result is kept as a
  // number, since the second `ChangeMode` may alter `errno`.
  if (ChangeMode(item, mode | S_IWUSR) != noErr) return EACCES;
  const int reason = SetAttribute(item, metadata);
  ChangeMode(item, mode);
  return reason;
}

}  // namespace

bool Metadata::IsBlank() const {
  const ByteSpan bytes = BytesOf(*this);
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}

void NoteNewFile(const Item& item, Descriptor file) {
  gNewFile = {item.volume, item.parent, item.name, std::move(file)};
}

// Hands over the descriptor but leaves the item remembered, so `ReadMetadata` still returns blank
// until `EndNewFile`.
Descriptor TakeNewFile(const Item& item) { return IsNewFile(item) ? std::move(gNewFile.file) : Descriptor(); }

void EndNewFileUnlessFor(const Item& item) {
  if (!IsNewFile(item)) EndNewFile();
}

void EndNewFile() {
  gNewFile.volume = nullptr;
  gNewFile.file = Descriptor();
}

Metadata ReadMetadata(const Item& item) {
  if (IsNewFile(item)) return {};
  uint8_t attribute[sizeof(Metadata)];
  const std::string path = item.CallPath();
  return MetadataFrom(item, attribute, lgetxattr(path.c_str(), kAttributeName, attribute, sizeof(attribute)));
}

Metadata ReadMetadata(const Item& item, int descriptor) {
  if (IsNewFile(item)) return {};
  uint8_t attribute[sizeof(Metadata)];
  return MetadataFrom(item, attribute, fgetxattr(descriptor, kAttributeName, attribute, sizeof(attribute)));
}

OSErr WriteMetadata(const Item& item, const Metadata& metadata) {
  // Otherwise `ReadMetadata` would go on reporting the file as blank after this write.
  EndNewFile();
  int reason = SetAttribute(item, metadata);
  if (reason == 0) return noErr;
  const Result<Status> status = item.status();
  if (!status) return status.error();
  // Linux allows no "user." attributes on a symbolic link, so the metadata is dropped and the call
  // succeeds.
  if (S_ISLNK(status->stx_mode)) return noErr;
  if (reason == EACCES && !(status->stx_mode & S_IWUSR)) {
    reason = SetAttributeOfReadOnly(item, metadata, status->stx_mode);
  }
  // Only ENOTSUP leads on to the AppleDouble file; any other failure is the caller's to handle.
  if (reason != ENOTSUP) return reason == 0 ? noErr : ErrorFor(reason);

  Result<AppleDouble> companion = AppleDouble::OpenForWriting(item);
  if (!companion) return companion.error();
  if (const OSErr writeErr = companion->SetMetadata(metadata)) return writeErr;
  return companion->Close(item);
}

OSErr ChangeMode(const Item& item, mode_t mode) {
  // Callers pass `stx_mode` whole, so the file type must go: 0100644 becomes 0644.
  mode &= ALLPERMS;
  // An older kernel does not know this call, and the C library's function then takes over.
  if (syscall(kFchmodat2, item.folder(), item.name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) return noErr;
  // The C library's way takes four system calls.
  if (fchmodat(item.folder(), item.name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) return noErr;
  // ENOTSUP is what a symbolic link gives, and its mode has no effect on Linux, so there is
  // nothing to report.
  return errno == ENOTSUP ? noErr : LastError();
}

OSErr TurnIntoLink(const Item& item) {
  const Descriptor file = OpenAt(item.folder(), item.name, O_RDONLY);
  // `OpenAt` refuses a symbolic link with ELOOP, which here means that the work is already done.
  if (!file) return errno == ELOOP ? noErr : LastError();
  return ReplaceWithLink(item, file.get());
}

OSErr ReplaceWithLink(const Item& item, int contents) {
  const Result<Status> status = item.status();
  if (!status) return status.error();
  uint8_t buffer[PATH_MAX];
  const ReadResult read = ReadAt(contents, 0, buffer);
  // Only eofErr shows that the whole file was read. With PATH_MAX at 4096, a file of 4095 bytes
  // passes, while one of 4096 fills the buffer and gives bdNamErr.
  if (read.error != eofErr) return read.error ? read.error : bdNamErr;
  const std::string target(AsText(ByteSpan(buffer, read.count)));
  // `symlinkat` takes a C string, so a zero byte would cut the target short.
  if (target.empty() || target.find('\0') != std::string::npos) return bdNamErr;

  const Item link = item.Scratch();
  if (symlinkat(target.c_str(), link.folder(), link.name.c_str()) != 0) return LastError();
  // The link keeps the file's modification time, while the access time is left alone. Failing to
  // carry over time or owner does not stop the replacement.
  const timespec times[] = {{.tv_nsec = UTIME_OMIT}, {status->stx_mtime.tv_sec, status->stx_mtime.tv_nsec}};
  utimensat(link.folder(), link.name.c_str(), times, AT_SYMLINK_NOFOLLOW);
  ChangeOwner(link, status->stx_uid, status->stx_gid);
  // The rename comes last, so the item's name leads either to the old file or to the finished
  // link. The AppleDouble file goes only after that, so a failure here leaves it in place.
  if (const OSErr err = CommitScratch(link, item, noErr)) return err;
  RemoveAppleDouble(item);
  return noErr;
}

OSErr ChangeOwner(const Item& item, uid_t user, gid_t group) {
  // Acts on a link itself and not on its target, as `ReplaceWithLink` needs.
  return ErrorOf(fchownat(item.folder(), item.name.c_str(), user, group, AT_SYMLINK_NOFOLLOW));
}

}  // namespace host
