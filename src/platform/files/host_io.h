// The host's file calls, with its errors as result codes.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <compare>

#include "platform/core/host_descriptor.h"
#include "platform/files/forks.h"

namespace host {

OSErr ErrorFor(int number);
inline OSErr LastError() { return ErrorFor(errno); }
// Of a system call that returns -1 when it fails.
inline OSErr ErrorOf(long result) { return result < 0 ? LastError() : noErr; }

// For a file that was written, whose last error may come only now.
inline OSErr CloseWritten(Descriptor& file) { return file ? ErrorOf(close(file.release())) : noErr; }

// Never through a symbolic link at `name`, and never waiting for the other end of a pipe.
Descriptor OpenAt(int folder, const std::string& name, int flags, mode_t mode = 0);

using Status = struct statx;

// Of the link itself where `name` is one, and of `folder` itself where it is empty.
Result<Status> StatusAt(int folder, const std::string& name = {});

struct Identity {
  explicit Identity(const Status& status)
      : device(uint64_t{status.stx_dev_major} << 32 | status.stx_dev_minor), inode(status.stx_ino) {}
  auto operator<=>(const Identity&) const = default;

  uint64_t device;
  uint64_t inode;
};

// Whether somebody else has put the item into a folder that is open to all, as /tmp is.
bool IsPlanted(const Status& item, const Status& folder);

ReadResult ReadAt(int fd, uint64_t offset, MutableByteSpan buffer);
OSErr WriteAt(int fd, uint64_t offset, ByteSpan data);

Result<std::string> ReadLinkAt(int folder, const std::string& name);

// A path that names whatever the descriptor is open on, for the calls that take nothing but a path.
std::string PathOfDescriptor(int fd);

struct Entry {
  std::string name;
  bool isFolder = false;
};

// All but "." and "..", in no order.
Result<std::vector<Entry>> ReadEntries(int folder);

// Without the empty ones and ".".
std::vector<std::string> PathComponents(std::string_view path);

// Whether `path` is `folder`, or lies in it. The empty `folder` stands for "/".
bool IsWithin(std::string_view path, std::string_view folder);

}  // namespace host
