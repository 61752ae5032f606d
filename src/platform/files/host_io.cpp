/*
 * Wraps the Linux calls that work on an open folder and a name, and turns `errno` into result
 * codes. `ReadAt` and `WriteAt` carry on after short transfers and interruptions, and
 * `ReadEntries` builds on `OpenAt` and `StatusAt`. An error must be fetched before another call
 * can change `errno`.
 */
#include "platform/files/host_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace host {

// Meant for a call that has failed: 0, like any number not listed, gives ioErr.
OSErr ErrorFor(int number) {
  switch (number) {
    case ENOENT:
    case EISDIR: return fnfErr;
    case ENOTDIR:
    // Opening a symbolic link with O_NOFOLLOW gives ELOOP, or ENOTDIR when O_DIRECTORY is set as
    // well.
    case ELOOP: return dirNFErr;
    case EEXIST: return dupFNErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return fBsyErr;
    case EACCES:
    case EPERM: return afpAccessDenied;
    case EROFS: return vLckdErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dskFulErr;
    case EMLINK: return dirFulErr;
    case ENAMETOOLONG:
    case EILSEQ: return bdNamErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    case EXDEV: return diffVolErr;
    case ENOMEM: return memFullErr;
    case EINVAL:
    case ENOTSUP: return paramErr;
    default: return ioErr;
  }
}

Descriptor OpenAt(int folder, const std::string& name, int flags, mode_t mode) {
  return Descriptor(
      openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
}

Result<Status> StatusAt(int folder, const std::string& name) {
  Status status;
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_EMPTY_PATH;
  if (statx(folder, name.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
    return Failure(LastError());
  }
  return status;
}

bool IsPlanted(const Status& item, const Status& folder) {
  const bool isShared = (folder.stx_mode & S_ISVTX) && (folder.stx_mode & S_IWOTH);
  // With /tmp at mode 1777 and owned by root, a file of user 1001 is planted in the eyes of user
  // 1000, but one of root or of user 1000 is not.
  return isShared && item.stx_uid != 0 && item.stx_uid != geteuid() && item.stx_uid != folder.stx_uid;
}

ReadResult ReadAt(int fd, uint64_t offset, MutableByteSpan buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t count = pread(fd, buffer.data() + done, buffer.size() - done, offset + done);
    // A file of 10 bytes read into a buffer of 16 gives 10 and eofErr. An empty buffer gives no
    // error, even at the end.
    if (count == 0) return {done, eofErr};
    if (count < 0 && errno != EINTR) return {done, LastError()};
    if (count > 0) done += count;
  }
  return {done};
}

OSErr WriteAt(int fd, uint64_t offset, ByteSpan data) {
  for (size_t done = 0; done < data.size();) {
    const ssize_t count = pwrite(fd, data.data() + done, data.size() - done, offset + done);
    // Without this, a write that makes no progress would loop for ever. After a failure, part of
    // the data may already be in the file.
    if (count == 0) return ioErr;
    if (count < 0 && errno != EINTR) return LastError();
    if (count > 0) done += count;
  }
  return noErr;
}

Result<std::string> ReadLinkAt(int folder, const std::string& name) {
  char target[PATH_MAX];
  const ssize_t length = readlinkat(folder, name.c_str(), target, sizeof(target));
  if (length < 0) return Failure(LastError());
  // `readlinkat` adds no terminating zero, so the length is needed.
  return std::string(target, length);
}

std::string PathOfDescriptor(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

Result<std::vector<Entry>> ReadEntries(int folder) {
  // `folder` may be open with O_PATH, which does not allow listing. A fresh descriptor also has
  // its own position, so each listing starts at the beginning.
  const Descriptor readable = OpenAt(folder, ".", O_RDONLY | O_DIRECTORY);
  // The name is ".", so ENOENT means that the folder itself has been deleted.
  if (!readable) return Failure(errno == ENOENT ? dirNFErr : LastError());
  std::vector<Entry> entries;
  alignas(dirent64) char buffer[32 * 1024];
  while (const ssize_t size = getdents64(readable.get(), buffer, sizeof(buffer))) {
    if (size < 0) return Failure(errno == ENOENT ? dirNFErr : LastError());
    for (ssize_t offset = 0; offset < size;) {
      const auto* record = reinterpret_cast<const dirent64*>(buffer + offset);
      offset += record->d_reclen;
      Entry entry{record->d_name, record->d_type == DT_DIR};
      if (entry.name == "." || entry.name == "..") continue;
      // Some file systems do not tell the type in a listing. An entry that vanishes before this
      // look counts as no folder.
      if (record->d_type == DT_UNKNOWN) {
        const Result<Status> status = StatusAt(folder, entry.name);
        entry.isFolder = status && S_ISDIR(status->stx_mode);
      }
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

std::vector<std::string> PathComponents(std::string_view path) {
  std::vector<std::string> components;
  while (!path.empty()) {
    const std::string_view component = path.substr(0, path.find('/'));
    if (!component.empty() && component != ".") components.emplace_back(component);
    // The last component has no slash after it, so its size plus 1 would go past the end. "./a//b"
    // gives "a" and "b"; ".." is kept.
    path.remove_prefix(std::min(path.size(), component.size() + 1));
  }
  return components;
}

bool IsWithin(std::string_view path, std::string_view folder) {
  // The test for the slash keeps "/a/bc" from passing as part of "/a/b".
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace host
