// The Resource Manager: a chain of open resource files, one of which is current. They are only read; to
// change a file, see `WriteResourceFork`.
#pragma once

#include "platform/files/forks.h"
#include "platform/files/resource_map.h"

constexpr RefNum kResFileNotOpened = -1;

// Opens a file's resource fork, and makes it current. eofErr when the fork is empty.
Result<RefNum> FSpOpenResFile(const FSSpec& file);

// The same for a resource file stored in a data fork.
Result<RefNum> FSOpenResourceFile(const FSSpec& file);

// When the file was current, the one opened before it becomes so.
void CloseResFile(RefNum file);

RefNum CurResFile();  // kResFileNotOpened when none is open
void UseResFile(RefNum file);

// Null when no such file is open.
const ResourceMap* GetResourceMap(RefNum file);
Result<FSSpec> GetResFileLocation(RefNum file);

// From the current file.
std::optional<Bytes> Get1Resource(OSType type, ResID id);
// From the current file, else from those opened before it, the latest first.
std::optional<Bytes> GetResource(OSType type, ResID id);

// Item `index`, from 1, of the 'STR#' that `GetResource` finds. Empty when there is none.
Str255 GetIndString(ResID list, int index);

// The resource file that is current now will be so again when the scope is left.
class [[nodiscard]] CurResFileKeeper {
 public:
  CurResFileKeeper() = default;
  CurResFileKeeper(const CurResFileKeeper&) = delete;
  CurResFileKeeper& operator=(const CurResFileKeeper&) = delete;
  ~CurResFileKeeper() { UseResFile(saved_); }

 private:
  RefNum saved_ = CurResFile();
};

// The resources in a file's resource fork, without touching the chain. eofErr when the fork is empty.
Result<ResourceMap> ReadResourceFork(const FSSpec& file);
// Replaces the resource fork of a file that exists, wholly or not at all.
OSErr WriteResourceFork(const FSSpec& file, const ResourceMap& map);
