/*
 * Opens a volume's folders by directory ID, each through the handle on its parent, and checks the
 * inode of what it opened against the recorded one. `Open` uses a kept handle or asks
 * `OpenWhereLastSeen`, which calls `Open` again for the parent and so climbs to the root; where
 * that finds nothing, `Search` walks the disk. Folders seen on disk go through `Note`, which keeps
 * `folders_` and `ids_` in step. Records are marked as gone but not erased, so references to them
 * stay good. `gOpenFolders` holds plain pointers to the tables, so a table must call `CloseAll`
 * before it ends.
 */
#include "platform/files/host_folder_table.h"

#include <fcntl.h>

#include <deque>

#include "platform/core/scope_exit.h"
#include "platform/files/host_volumes.h"

namespace host {
namespace {

constexpr DirID kLowestID = 1 << 24;  // so that a small number is known to be no ID, without a search
constexpr int kAttemptsTriedInSearch = 4;
constexpr size_t kMostOpenFolders = 128;
constexpr int kDeepestFolder = 2048;
// A folder that is not where it was has usually been deleted, which is not worth a walk of a whole disk.
constexpr size_t kLostFolderSearchLimit = 10'000;

// The oldest first. All volumes share the allowance, for a machine may have dozens of them.
std::deque<std::pair<FolderTable*, DirID>> gOpenFolders;

// Inode numbers are often small and close together, and `CandidateID` uses the upper half of the
// result, so the bits must be spread. 0 stays 0.
uint64_t Mixed(uint64_t bits) {
  bits *= 0x9E3779B97F4A7C15;
  return (bits ^ bits >> 32) * 0xD6E8FEB86659FD93;
}

// Nanoseconds need 30 bits, so the shift by 33 puts them above the seconds and still fits. Without
// a birth time all folders have 0, and the identity alone tells them apart.
int64_t BirthOf(const Status& status) {
  return status.stx_mask & STATX_BTIME ? status.stx_btime.tv_sec ^ int64_t { status.stx_btime.tv_nsec } << 33
                                       : 0;
}

Descriptor OpenFolderAt(int parent, const std::string& name) {
  return OpenAt(parent, name, O_PATH | O_DIRECTORY);
}

}  // namespace

FolderTable::FolderTable(std::string rootPath, const Status& root) : rootPath_(std::move(rootPath)) {
  folders_.emplace(fsRtDirID, Folder{.parent = fsRtParID, .identity = Identity(root)});
  ids_.emplace(root, fsRtDirID);
}

Result<FolderHandle> FolderTable::Open(DirID id) {
  if (!folders_.contains(id) && !Discover(id)) return Failure(dirNFErr);
  const Folder& folder = folders_.at(id);
  if (folder.isGone) return Failure(dirNFErr);
  if (folder.handle) return folder.handle;

  Result<FolderHandle> handle = OpenWhereLastSeen(id);
  // Only dirNFErr leads to a search. Other errors, such as a denied access, leave the record as it
  // was.
  if (handle.error() == dirNFErr && Rediscover(id)) handle = OpenWhereLastSeen(id);
  if (handle) Keep(id, *handle);
  return handle;
}

// Beyond 2048 nested levels the result is bdNamErr, which `Open` passes up without starting a
// search at each level.
Result<FolderHandle> FolderTable::OpenWhereLastSeen(DirID id) {
  // Moves by other processes can leave the recorded parents in a ring.
  if (depth_ > kDeepestFolder) return Failure(bdNamErr);
  const ScopedValue deeper(depth_, depth_ + 1);

  // The call of `Open` below may add folders, but an unordered_map does not move its elements, so
  // this reference holds.
  const Folder& folder = folders_.at(id);
  const OSErr missing = id == fsRtDirID ? nsvErr : dirNFErr;
  Descriptor opened;
  if (id == fsRtDirID) {
    opened = OpenFolderAt(AT_FDCWD, rootPath_ + "/");
  } else {
    const Result<FolderHandle> parent = Open(folder.parent);
    if (!parent) return parent.failure();
    opened = OpenFolderAt((*parent)->get(), folder.name);
  }
  if (!opened) return Failure(LastError() == fnfErr ? missing : LastError());
  const Result<Status> status = StatusAt(opened.get());
  // Another folder may have taken the name, so a different inode counts as missing.
  if (!status || Identity(*status) != folder.identity) return Failure(missing);
  return std::make_shared<const Descriptor>(std::move(opened));
}

void FolderTable::Keep(DirID id, FolderHandle handle) {
  folders_.at(id).handle = std::move(handle);
  gOpenFolders.emplace_back(this, id);
  // The 129th entry closes the oldest, by time of opening and not of use. An entry may outlast its
  // handle, since `NoteDeleted` resets only the handle; a second reset does no harm.
  if (gOpenFolders.size() > kMostOpenFolders) {
    const auto [table, oldest] = gOpenFolders.front();
    table->folders_.at(oldest).handle.reset();
    gOpenFolders.pop_front();
  }
}

void FolderTable::CloseAll() {
  for (const auto& [table, id] : gOpenFolders) {
    if (table == this) folders_.at(id).handle.reset();
  }
  std::erase_if(gOpenFolders, [this](const auto& open) { return open.first == this; });
}

// A subvolume or a tmpfs inside the volume uses the same inode numbers over again.
DirID FolderTable::CandidateID(const Status& status, int attempt) const {
  const Identity identity(status);
  // On the root's own device the XOR gives 0, and so does `Mixed`, so the device adds nothing
  // there.
  const uint64_t device = Mixed(identity.device ^ rootIdentity().device);
  const uint64_t hash = Mixed(device + identity.inode + (uint64_t(attempt) << 56));
  // Yields 16777216 to 2147483646, which fits a signed 32-bit integer.
  return kLowestID + (hash >> 32) % (INT32_MAX - kLowestID);
}

DirID FolderTable::Note(DirID parent, const std::string& name, const Status& status) {
  if (const auto known = ids_.find(Identity(status)); known != ids_.end()) {
    if (known->second == fsRtDirID) return fsRtDirID;
    Folder& folder = folders_.at(known->second);
    // An overlay file system gives a folder a new birth when it is first written to, so the place counts too.
    if (folder.birth == BirthOf(status) || (folder.parent == parent && folder.name == name)) {
      folder.parent = parent;
      folder.name = name;
      folder.birth = BirthOf(status);
      folder.isGone = false;
      return known->second;
    }
    // The inode now belongs to another folder. This frees its entry in `ids_`, without which the
    // `emplace` below would change nothing. The old record still holds its ID, so if that was
    // attempt 0, the new folder gets attempt 1 or later.
    NoteDeleted(status);
  }
  int attempt = 0;
  while (folders_.contains(CandidateID(status, attempt))) ++attempt;
  const DirID id = CandidateID(status, attempt);
  folders_.emplace(id, Folder{parent, name, Identity(status), BirthOf(status)});
  ids_.emplace(status, id);
  return id;
}

void FolderTable::NoteDeleted(const Status& status) {
  const auto known = ids_.find(Identity(status));
  if (known == ids_.end()) return;
  Folder& folder = folders_.at(known->second);
  // The record stays, so that the ID is not given out again and `Open` refuses it without a walk
  // of the volume.
  folder.isGone = true;
  folder.handle.reset();
  ids_.erase(known);
}

Result<DirID> FolderTable::Child(DirID parent, const std::string& name) {
  const Result<FolderHandle> handle = Open(parent);
  if (!handle) return handle.failure();
  const Result<Status> status = StatusAt((*handle)->get(), name);
  if (!status) return status.failure();
  // `StatusAt` does not follow links, so a symbolic link to a folder fails here too.
  if (!S_ISDIR(status->stx_mode)) return Failure(dirNFErr);
  return Note(parent, name, *status);
}

Result<DirID> FolderTable::Descend(DirID from, std::span<const std::string> names) {
  Result<DirID> folder = from;
  // Stops at the first name that fails. No names at all give `from` itself.
  for (size_t i = 0; i < names.size() && folder; ++i) folder = Child(*folder, names[i]);
  return folder;
}

OSErr FolderTable::Confirm(DirID id) {
  const Result<FolderHandle> handle = Open(id);
  if (!handle || id == fsRtDirID) return handle.error();
  const Folder& folder = folders_.at(id);
  // A kept handle stays valid when its folder is moved, so a successful `Open` proves nothing
  // about the place. 0 is no folder's ID, so a failed look never matches.
  if (Child(folder.parent, folder.name).value_or(0) == id) return noErr;

  // The host knows where an open folder is now.
  const Result<std::string> path = ReadLinkAt(AT_FDCWD, PathOfDescriptor((*handle)->get()));
  if (!path || !IsWithin(*path, rootPath_)) return dirNFErr;
  // The walk from the root notes each folder on the way, and that is what corrects the recorded
  // parent and name.
  return Descend(fsRtDirID, PathComponents(path->substr(rootPath_.size()))).value_or(0) == id ? noErr
                                                                                              : dirNFErr;
}

bool FolderTable::Rediscover(DirID id) {
  Folder& folder = folders_.at(id);
  const Recogniser isIt = [&](const Status& status) {
    return Identity(status) == folder.identity && BirthOf(status) == folder.birth;
  };
  // If the searches fail, the mark stays and later calls of `Open` fail at once. The entry in
  // `ids_` remains, so `Note` can still revive the ID.
  folder.isGone = true;  // until it is noted again
  // A lost branch thus costs the searches for its top folder, not more for each folder below it.
  if (folders_.at(folder.parent).isGone) return false;
  return Search(folder.parent, kLostFolderSearchLimit, isIt) == id ||
         Search(fsRtDirID, kLostFolderSearchLimit, isIt) == id;
}

bool FolderTable::Discover(DirID id) {
  // The ID is entered before the walk, so asking again for one that was not found costs nothing.
  if (id < kLowestID || !strangers_.insert(id).second) return false;
  const std::optional<DirID> found = Search(fsRtDirID, SIZE_MAX, [&](const Status& status) {
    // Another process may have met collisions that are unknown here, so each of the first four
    // attempts counts as a match.
    for (int attempt = 0; attempt < kAttemptsTriedInSearch; ++attempt) {
      if (CandidateID(status, attempt) == id) return true;
    }
    return false;
  });
  if (!found) return false;
  if (*found != id) {
    // The other process had used up an attempt that this one has not. Both IDs name the folder from now on.
    Folder& alias = folders_.emplace(id, folders_.at(*found)).first->second;
    // A copied handle would have no entry in `gOpenFolders` under this ID, and `CloseAll` would
    // miss it.
    alias.handle.reset();
    ids_.insert_or_assign(alias.identity, id);
  }
  return true;
}

std::optional<DirID> FolderTable::Search(DirID from, size_t limit, const Recogniser& recognise) {
  const Result<FolderHandle> top = Open(from);
  if (!top) return std::nullopt;
  const std::string topPath = ReadLinkAt(AT_FDCWD, PathOfDescriptor((*top)->get())).value_or({});
  std::deque<std::string> waiting = {"."};
  for (; !waiting.empty() && limit > 0; waiting.pop_front(), --limit) {
    // Appending to a deque leaves references to its elements valid, so `path` survives the
    // `push_back` below.
    const std::string& path = waiting.front();
    const Descriptor folder = OpenFolderAt((*top)->get(), path);
    const Result<Status> status = StatusAt(folder.get());
    if (!status) continue;
    if (recognise(*status)) {
      const Result<DirID> id = Descend(from, PathComponents(path));
      return id ? std::optional(*id) : std::nullopt;
    }
    for (const Entry& entry : ReadEntries(folder.get()).value_or({})) {
      const std::string child = path + "/" + entry.name;
      // With `topPath` "/mnt/x", the child "./a" becomes "/mnt/x/a". A `topPath` of "/" is
      // dropped, or the result would be "//a".
      if (entry.isFolder && !IsAnotherWorld((topPath == "/" ? "" : topPath) + child.substr(1))) {
        waiting.push_back(child);
      }
    }
  }
  return std::nullopt;
}

}  // namespace host
