/*
 * Keeps a folder for each user in which running processes are found and reached by their IDs. A
 * process enters a record that is named by its ID, holds its executable's path and stays locked,
 * with a listening socket beside it. The lock tells a live record from one left behind, since the
 * kernel lets go of it however the process ends. Registration makes the entries and removes them;
 * RegisteredExecutable and ConnectTo find them through FolderWith, which lets root search other
 * users' folders too.
 */
#include "platform/system/host_process_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/core/host_environment.h"
#include "platform/core/scope_exit.h"
#include "platform/system/host_users.h"

namespace host {
namespace {

constexpr std::string_view kFolderPrefix = ".quennelbry-events-";
constexpr mode_t kPrivateFileMode = S_IRUSR | S_IWUSR;

// Root works in the console user's folder with that user's rights, so nothing planted there can mislead it.
auto AsSessionUser() {
  // setfsuid returns the ID that was in force, and the guard restores it at the end of its scope.
  // A caller must therefore hold the guard in a variable for as long as it works in the folder.
  return ScopeExit([before = setfsuid(SessionUser())] { setfsuid(before); });
}

std::string FolderOf(uid_t user) {
  return ScratchFolder().append("/").append(kFolderPrefix) + std::to_string(user);
}
std::string SocketName(pid_t process) { return std::to_string(process) + ".socket"; }

Descriptor OpenFolderOf(uid_t user) {
  // O_NOFOLLOW refuses a symbolic link under the folder's name, and the checks are made on the
  // open descriptor, so they hold for the very folder that is used afterwards. Mode 0755 passes;
  // 0775 does not, since the group could write.
  Descriptor folder(open(FolderOf(user).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status = {};
  if (fstat(folder.get(), &status) != 0 || status.st_uid != user || (status.st_mode & (S_IWGRP | S_IWOTH))) {
    return {};
  }
  return folder;
}

// By way of the open folder, since a socket's address has room for only a short path.
sockaddr_un AddressIn(const Descriptor& folder, pid_t process) {
  sockaddr_un address = {.sun_family = AF_UNIX};
  // With the folder open as 7, process 4321 gets /proc/self/fd/7/4321.socket, however long the
  // folder's own path is. The address works only while that descriptor stays open.
  const std::string path = "/proc/self/fd/" + std::to_string(folder.get()) + "/" + SocketName(process);
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

// The numbers N of the entries that are named `prefix` and N.
std::vector<int> NumberedEntries(const std::string& path, std::string_view prefix) {
  std::vector<int> numbers;
  DIR* listing = opendir(path.c_str());
  if (!listing) return numbers;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    int number = 0;
    const auto [end, error] = std::from_chars(name.begin() + prefix.size(), name.end(), number);
    // The number must reach the end of the name. With an empty prefix, 4321 counts but 4321.socket
    // does not, so a process is listed once.
    if (error == std::errc() && end == name.end()) numbers.push_back(number);
  }
  closedir(listing);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

void RemoveEntries(const Descriptor& folder, pid_t process) {
  unlinkat(folder.get(), std::to_string(process).c_str(), 0);
  unlinkat(folder.get(), SocketName(process).c_str(), 0);
}

// A process that was killed has left its entries behind.
void RemoveStaleEntries(const Descriptor& folder, const std::string& path) {
  for (const pid_t process : NumberedEntries(path, "")) {
    // getpgid fails for an ID that no process has. If another process has the ID by now, the
    // entries stay, but ReadRecord finds their lock free and ignores them.
    if (getpgid(process) < 0) RemoveEntries(folder, process);
  }
}

std::optional<std::string> ReadRecord(const Descriptor& folder, pid_t process) {
  const Descriptor record(
      openat(folder.get(), std::to_string(process).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // Getting the shared lock means that nobody holds the exclusive one, so the record's owner is
  // gone. O_NONBLOCK keeps the open from hanging on a pipe of that name.
  if (!record || flock(record.get(), LOCK_SH | LOCK_NB) == 0) return std::nullopt;
  char path[PATH_MAX];
  const ssize_t size = read(record.get(), path, sizeof path);
  if (size <= 0) return std::nullopt;
  return std::string(path, size);
}

Descriptor FolderWith(pid_t process) {
  if (Descriptor own = OpenFolderOf(SessionUser()); ReadRecord(own, process)) return own;
  // Only root goes on to the other users' folders, and each must belong to the user in its name:
  // the one ending in 1000 to user 1000.
  if (geteuid() != 0) return {};
  for (const uid_t user : NumberedEntries(ScratchFolder(), kFolderPrefix)) {
    if (Descriptor folder = OpenFolderOf(user); ReadRecord(folder, process)) return folder;
  }
  return {};
}

}  // namespace

std::unique_ptr<Registration> Registration::Create() {
  // Another process may remove the empty folder just after this one has found it.
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // A failed attempt is destroyed before the next one, and its destructor clears away the
    // entries that it had made.
    std::unique_ptr<Registration> registration(new Registration);
    if (registration->Enter()) return registration;
  }
  return nullptr;
}

bool Registration::Enter() {
  const auto asUser = AsSessionUser();
  path_ = FolderOf(SessionUser());
  // The result is not looked at, because the folder is often there already; OpenFolderOf decides
  // whether it will do.
  mkdir(path_.c_str(), S_IRWXU);
  folder_ = OpenFolderOf(SessionUser());
  if (!folder_) return false;
  RemoveStaleEntries(folder_, path_);
  RemoveEntries(folder_, getpid());

  // O_CLOEXEC matters for the lock too: a launched program that inherited this descriptor would
  // keep the record locked after this process had ended.
  record_ = Descriptor(openat(folder_.get(), std::to_string(getpid()).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode));
  listener_ = NewEventSocket();
  const sockaddr_un address = AddressIn(folder_, getpid());
  // The path comes last: a record that has one stands for a process that is ready for events.
  const std::string& executable = ExecutablePath();
  // Each step runs only if the one before it worked. Until the write, others find a locked but
  // empty record, for which ReadRecord gives nothing, so they do not connect before the socket
  // listens.
  return flock(record_.get(), LOCK_EX) == 0 && fcntl(listener_.get(), F_SETFL, O_NONBLOCK) == 0 &&
         bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
         listen(listener_.get(), SOMAXCONN) == 0 &&
         write(record_.get(), executable.data(), executable.size()) > 0;
}

Registration::~Registration() {
  if (!folder_) return;
  const auto asUser = AsSessionUser();
  RemoveEntries(folder_, getpid());
  // This fails while other processes have entries in the folder, so the last one to leave removes
  // it.
  rmdir(path_.c_str());
}

Descriptor Registration::Accept() const {
  // This is asked once for every installed file, and the kernel makes a socket even for an accept that fails.
  if (pollfd waiting = {listener_.get(), POLLIN}; poll(&waiting, 1, 0) <= 0) return {};
  // The listener does not block either, in case the caller has gone since the poll. On the
  // accepted socket, a reply to a peer with a full queue fails at once instead of after the send
  // timeout.
  return Descriptor(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
}

// Looks in the session user's folder alone, even for root, and gives the IDs in rising order.
std::vector<pid_t> RegisteredProcesses() {
  const Descriptor folder = OpenFolderOf(SessionUser());
  std::vector<pid_t> processes = NumberedEntries(FolderOf(SessionUser()), "");
  std::erase_if(processes, [&](pid_t process) { return !ReadRecord(folder, process); });
  return processes;
}

std::optional<std::string> RegisteredExecutable(pid_t process) {
  return ReadRecord(FolderWith(process), process);
}

std::shared_ptr<Connection> ConnectTo(pid_t process) {
  const Descriptor folder = FolderWith(process);
  if (!folder) return nullptr;
  Descriptor socket = NewEventSocket();
  const sockaddr_un address = AddressIn(folder, process);
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return nullptr;

  ucred peer = {};
  socklen_t size = sizeof peer;
  // The credentials are those of the process that called listen, so a socket under this number
  // that belongs to another process is turned down.
  if (getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid != process) {
    return nullptr;
  }
  return std::make_shared<Connection>(std::move(socket), ProcessSerialNumber(process));
}

}  // namespace host
