#include "common/resource_files.h"

#include <array>

#include "common/file_layer.h"

namespace {

std::array<ResFilePair, 2> gResFiles;

ResFilePair& PairIn(ResSlot slot) { return gResFiles[static_cast<size_t>(slot)]; }

}  // namespace

const ResFilePair& GetResArray(ResSlot slot) { return PairIn(slot); }

void ClearResArray(ResSlot slot) { PairIn(slot) = {}; }

void SetResArray(ResSlot slot, RefNum localized, RefNum original) {
  if (localized != 0) PairIn(slot).localized = localized;
  if (original != 0) PairIn(slot).original = original;
}

RefNum GetAltResFile(RefNum file) {
  if (file == kResFileNotOpened) return kResFileNotOpened;
  for (const ResFilePair& pair : gResFiles) {
    if (file == pair.localized) return pair.original;
    if (file == pair.original) return pair.localized;
  }
  return kResFileNotOpened;
}

std::optional<Bytes> MyGet1Resource(OSType type, ResID id) {
  if (std::optional<Bytes> own = Get1Resource(type, id)) return own;
  const ResourceMap* partner = GetResourceMap(GetAltResFile(CurResFile()));
  const Resource* resource = partner ? partner->Find(type, id) : nullptr;
  return resource ? std::optional(resource->data) : std::nullopt;
}

void CloseILRSFile(ResSlot slot) {
  if (const RefNum file = PairIn(slot).localized; file != kResFileNotOpened) CloseResFile(file);
}

OSErr CloseAndDelete(RefNum refNum, Fork fork) {
  const Result<FSSpec> file = fork == Fork::kResource ? GetResFileLocation(refNum) : GetFileLocation(refNum);
  if (!file) return file.error();
  if (fork == Fork::kResource) {
    CloseResFile(refNum);
  } else {
    CloseFile(refNum);
  }
  return HDelete(*file);
}
