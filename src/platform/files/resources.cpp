/*
 * Keeps the open resource files as parsed maps in memory and answers look-ups from them. Opening
 * reads a whole fork, parses it, and only then puts it at the front of the chain and makes it
 * current. Searches start at the current file and go on to those opened before it. Writing passes
 * the chain by, so a map that is already open keeps what it held when it was opened.
 */
#include "platform/files/resources.h"

#include <fcntl.h>

#include <algorithm>
#include <list>

#include "platform/core/byte_stream.h"
#include "platform/files/host_apple_double.h"

namespace {

constexpr RefNum kFirstResFileNumber = 2000;  // above those of open forks

// It is read whole when it is opened, and holds nothing open on the host.
struct ResFile {
  RefNum refNum;
  FSSpec spec;
  ResourceMap map;
};

// A list, because its elements stay put: a pointer from `GetResourceMap` is good until that file
// is closed.
std::list<ResFile> gChain;  // the latest first
RefNum gCurrent = kResFileNotOpened;

std::list<ResFile>::iterator FindFile(RefNum refNum) {
  return std::find_if(gChain.begin(), gChain.end(),
                      [=](const ResFile& file) { return file.refNum == refNum; });
}

Result<ResourceMap> ReadMap(const FSSpec& file, Fork fork) {
  const Result<Bytes> contents = ReadWholeFork(file, fork);
  return contents ? ResourceMap::Parse(*contents) : contents.failure();
}

Result<RefNum> Open(const FSSpec& file, Fork fork) {
  Result<ResourceMap> map = ReadMap(file, fork);
  if (!map) return map.failure();
  // Changed only after the map was read, so a failed opening leaves the current file as it was.
  // The lowest free number is taken: with 2000 and 2002 open, 2001.
  gCurrent = kFirstResFileNumber;
  while (FindFile(gCurrent) != gChain.end()) ++gCurrent;
  gChain.push_front({gCurrent, file, std::move(*map)});
  return gCurrent;
}

const Resource* FindInChain(OSType type, ResID id) {
  for (auto file = FindFile(gCurrent); file != gChain.end(); ++file) {
    if (const Resource* resource = file->map.Find(type, id)) return resource;
  }
  return nullptr;
}

// A copy, which outlives the closing of the file.
std::optional<Bytes> DataOf(const Resource* resource) {
  return resource ? std::optional(resource->data) : std::nullopt;
}

Result<host::Item> FileToChange(const FSSpec& file) {
  Result<host::Item> item = host::BeginCallOn(file, host::Access::kChange);
  if (!item) return item;
  const Result<host::Status> status = item->status();
  if (!status) return status.failure();
  if (!S_ISREG(status->stx_mode)) return Failure(paramErr);
  if (host::ReadMetadata(*item).isLocked) return Failure(permErr);
  return item;
}

}  // namespace

Result<RefNum> FSpOpenResFile(const FSSpec& file) { return Open(file, Fork::kResource); }

Result<RefNum> FSOpenResourceFile(const FSSpec& file) { return Open(file, Fork::kData); }

void CloseResFile(RefNum file) {
  auto place = FindFile(file);
  if (place == gChain.end()) return;
  // This is the next in the chain, opened before the closed one. The oldest has no next, so the
  // last one left takes over: with 2000, 2001 and 2002 opened in turn, closing a current 2001
  // leaves 2000, and closing a current 2000 leaves 2001.
  place = gChain.erase(place);
  if (gCurrent == file) {
    gCurrent = gChain.empty() ? kResFileNotOpened : (place != gChain.end() ? *place : gChain.back()).refNum;
  }
}

RefNum CurResFile() { return gCurrent; }

void UseResFile(RefNum file) {
  if (FindFile(file) != gChain.end()) gCurrent = file;
}

const ResourceMap* GetResourceMap(RefNum file) {
  const auto place = FindFile(file);
  return place != gChain.end() ? &place->map : nullptr;
}

Result<FSSpec> GetResFileLocation(RefNum file) {
  const auto place = FindFile(file);
  if (place == gChain.end()) return Failure(rfNumErr);
  return place->spec;
}

std::optional<Bytes> Get1Resource(OSType type, ResID id) {
  const ResourceMap* map = GetResourceMap(gCurrent);
  return DataOf(map ? map->Find(type, id) : nullptr);
}

std::optional<Bytes> GetResource(OSType type, ResID id) { return DataOf(FindInChain(type, id)); }

Str255 GetIndString(ResID list, int index) {
  const Resource* strings = FindInChain("STR#"_os, list);
  if (!strings) return {};
  ByteReader reader(strings->data);
  // A 16-bit count comes first, then strings of varying length, so those before the item must be
  // read to get past them: two of them for item 3.
  if (index < 1 || index > reader.U16()) return {};
  while (--index > 0) reader.String();
  return reader.String();
}

Result<ResourceMap> ReadResourceFork(const FSSpec& file) { return ReadMap(file, Fork::kResource); }

OSErr WriteResourceFork(const FSSpec& file, const ResourceMap& map) {
  // Done first, so that a map too large for the format leaves the file alone.
  const Result<Bytes> contents = map.Serialize();
  if (!contents) return contents.error();
  const Result<host::Item> item = FileToChange(file);
  if (!item) return item.error();
  if (const OSErr err = host::AppleDouble::Replace(*item, *contents)) return err;
  utimensat(item->folder(), item->name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
  return noErr;
}
