// The directory IDs of one volume.
//
// An ID is a hash of the folder's inode number, and of its device where that is not the root's. So it
// survives renames and moves, and another process that is handed one can find its folder by walking the
// volume, with no table to share.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/files/host_io.h"

namespace host {

// Stays open for as long as somebody holds it, whatever the table does.
using FolderHandle = std::shared_ptr<const Descriptor>;

class FolderTable {
 public:
  struct Folder {
    DirID parent = 0;
    std::string name;
    Identity identity;
    int64_t birth = 0;  // tells a folder from a later one that was given its inode
    FolderHandle handle;
    bool isGone = false;
    bool namesAreKnown = false;       // its long names have been shortened in this process
    bool mayHaveAppleDoubles = true;  // false from its creation by this process until one is put there
  };

  FolderTable(std::string rootPath, const Status& root);

  const Identity& rootIdentity() const { return folders_.at(fsRtDirID).identity; }

  // dirNFErr when the volume has no such folder.
  Result<FolderHandle> Open(DirID id);

  // Of an ID that `Open` or `Note` has accepted. The reference stays good.
  Folder& operator[](DirID id) { return folders_.at(id); }

  // The ID of the folder that has just been seen at that place.
  DirID Note(DirID parent, const std::string& name, const Status& status);
  // Looks, and notes. dirNFErr for anything but a folder.
  Result<DirID> Child(DirID parent, const std::string& name);
  Result<DirID> Descend(DirID from, std::span<const std::string> names);

  // Makes sure that the folder's `parent` and `name` are true, though another process may have moved it.
  OSErr Confirm(DirID id);

  void NoteDeleted(const Status& status);

  // An open folder keeps its volume from being unmounted. This must also come before the table's end.
  void CloseAll();

 private:
  using Recogniser = std::function<bool(const Status&)>;

  Result<FolderHandle> OpenWhereLastSeen(DirID id);
  // An ID that is taken is followed by the next attempt.
  DirID CandidateID(const Status& status, int attempt) const;
  bool Rediscover(DirID id);
  bool Discover(DirID id);
  // Walks the tree below `from`, breadth first, and notes the way to the first folder that is recognised.
  std::optional<DirID> Search(DirID from, size_t limit, const Recogniser& recognise);
  void Keep(DirID id, FolderHandle handle);

  std::string rootPath_;
  std::unordered_map<DirID, Folder> folders_;
  std::map<Identity, DirID> ids_;
  std::set<DirID> strangers_;  // searched for in vain
  int depth_ = 0;              // of `Open` within itself
};

}  // namespace host
