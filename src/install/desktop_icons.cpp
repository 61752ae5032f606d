#include "install/desktop_icons.h"

#include "archive/file_item.h"
#include "common/file_layer.h"
#include "platform/core/byte_stream.h"
#include "platform/files/desktop_database.h"
#include "platform/files/resources.h"
#include "screens/candidate_volumes.h"

namespace {

constexpr OSType kUnknownFileType = "????"_os;
constexpr size_t kLongestList = 64;

// The types that an application opens are stored as if they were the icon of a file type kept for that.
constexpr OSType kReservedFileType = "paul"_os;
constexpr int8_t kTypeListIconType = -1;
constexpr size_t kTypeListSize = kLongestList * sizeof(OSType);

struct IconKind {
  OSType resourceType;
  int8_t iconType;
  size_t size;
};

constexpr IconKind kIconKinds[] = {{"ICN#"_os, 1, 256}, {"ics#"_os, 4, 64},  {"icl8"_os, 3, 1024},
                                   {"icl4"_os, 2, 512}, {"ics8"_os, 6, 256}, {"ics4"_os, 5, 128}};

// A 'BNDL' ties an icon to a file type by giving the icon and the type's 'FREF' the same local ID.
struct Mapping {
  int16_t localID;
  ResID resourceID;
  OSType fileType = kUnknownFileType;
};

struct BundleLists {
  std::vector<Mapping> icons;
  std::vector<Mapping> fileReferences;
};

bool IsDocumentType(OSType type) {
  const bool isStationery = type >> 24 == 's';
  return type != "APPL"_os && type != kReservedFileType && !isStationery;
}

void AddMapping(BundleLists& lists, OSType type, Mapping mapping, const ResourceMap& resources) {
  if (type == "ICN#"_os && lists.icons.size() < kLongestList) lists.icons.push_back(mapping);
  if (type != "FREF"_os || lists.fileReferences.size() == kLongestList) return;
  const Resource* reference = resources.Find(type, mapping.resourceID);
  if (!reference || reference->data.size() < sizeof(OSType)) return;
  mapping.fileType = ByteReader(reference->data).U32();
  lists.fileReferences.push_back(mapping);
}

// Adds to the lists. Of a 'BNDL' that is cut short, the whole mappings count.
void GetFREFAndICNListsFromBNDL(ByteSpan bundle, const ResourceMap& resources, BundleLists& lists) {
  ByteReader reader(bundle);
  reader.Skip(sizeof(OSType) + sizeof(ResID));  // the signature
  for (int types = reader.I16() + 1; types > 0 && reader.ok(); --types) {
    const OSType type = reader.U32();
    for (int mappings = reader.I16() + 1; mappings > 0 && reader.ok(); --mappings) {
      const Mapping mapping{reader.I16(), reader.I16()};
      if (reader.ok()) AddMapping(lists, type, mapping, resources);
    }
  }
  for (const Mapping& reference : lists.fileReferences) {
    for (Mapping& icon : lists.icons) {
      if (icon.localID == reference.localID) icon.fileType = reference.fileType;
    }
  }
}

OSErr AddIconsToDesktopDB(RefNum database, OSType creator, const BundleLists& lists,
                          const ResourceMap& resources) {
  for (const IconKind& kind : kIconKinds) {
    for (const Mapping& mapping : lists.icons) {
      const Resource* icon = resources.Find(kind.resourceType, mapping.resourceID);
      if (!icon || icon->data.size() < kind.size) continue;
      const ByteSpan pixels = ByteSpan(icon->data).first(kind.size);
      if (const OSErr err = PBDTAddIcon(database, creator, mapping.fileType, kind.iconType, pixels)) {
        return err;
      }
    }
  }
  return noErr;
}

void AddFREFsToDesktopDB(RefNum database, OSType creator, const BundleLists& lists) {
  ByteWriter types;
  for (const Mapping& reference : lists.fileReferences) {
    if (IsDocumentType(reference.fileType)) types.U32(reference.fileType);
  }
  if (types.size() == 0) return;
  types.Zeros(kTypeListSize - types.size());
  PBDTAddIcon(database, creator, kReservedFileType, kTypeListIconType, types.bytes());
}

bool VolHasDTDB(VRefNum volume) {
  const VolumeRec* candidate = FindCandidateVolume(volume);
  return candidate && candidate->hasDesktopDB;
}

// False when the volume has no database that can be opened.
bool AddIcons2DeskTop(const FSSpec& file) {
  if (!VolHasDTDB(file.vRefNum)) return false;
  const Result<RefNum> database = PBDTGetPath(file.vRefNum);
  if (!database) return false;

  const ResourceMap resources = ReadResourceFork(file).value_or({});
  BundleLists lists;
  for (const Resource& bundle : resources.OfType("BNDL"_os)) {
    if (bundle.data.size() < sizeof(OSType)) continue;
    const OSType creator = ByteReader(bundle.data).U32();
    if (PBDTAddAPPL(*database, creator, file) != noErr) continue;
    GetFREFAndICNListsFromBNDL(bundle.data, resources, lists);
    if (AddIconsToDesktopDB(*database, creator, lists, resources) == noErr) {
      AddFREFsToDesktopDB(*database, creator, lists);
    }
    PBDTFlush(*database);
  }
  return true;
}

}  // namespace

void AddIcons2DeskTop2(FileItemRec& item, const FSSpec& file) {
  if (!(item.finderFlags & kHasBundle) || AddIcons2DeskTop(file)) return;
  auto finderInfo = RecordFrom<FInfo>(item.finderInfoBytes());
  finderInfo.fdFlags &= ~kHasBeenInited;
  SetFileAttributes(file, finderInfo, {item.creationDate, item.modificationDate});
  item.finderFlags |= kHasBeenInited;
}
