// An `FSSpec` as the host needs it: an open folder and a name in it.
#pragma once

#include "platform/files/host_volumes.h"

namespace host {

struct Item {
  Volume* volume = nullptr;
  DirID parent = 0;
  FolderHandle handle;  // on the parent
  std::string name;     // "." for a volume's root, whose `handle` is on itself

  int folder() const { return handle->get(); }
  bool IsVolumeRoot() const { return parent == fsRtParID; }
  const std::string& displayName() const { return IsVolumeRoot() ? volume->name : name; }
  FSSpec spec() const;
  Result<Status> status() const { return StatusAt(folder(), name); }

  Item Sibling(std::string siblingName) const { return {volume, parent, handle, std::move(siblingName)}; }
  // Where something is made before it takes an item's place. No listing shows it.
  Item Scratch() const;

  // For the calls that take nothing but a path. It cannot be led astray by a rename higher up.
  std::string CallPath() const { return PathOfDescriptor(folder()) + "/" + name; }
  Result<std::string> RealPath() const;
};

enum class Access { kRead, kChange };

// The item need not exist. It cannot be changed on a locked volume.
Result<Item> Locate(const FSSpec& spec, Access access = Access::kRead);

// How a file call starts: `BeginFileCall`, then `Locate`.
Result<Item> BeginCallOn(const FSSpec& spec, Access access = Access::kRead);

// Gives `item`'s place to the scratch item, or removes that if `err` or the rename says that it cannot.
OSErr CommitScratch(const Item& scratch, const Item& item, OSErr err);

}  // namespace host
