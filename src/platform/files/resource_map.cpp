// A resource file is a header, the resources' data, each behind its length, and the map: a list of types, for
// each type a list of references, and the names.
#include "platform/files/resource_map.h"

#include <bitset>
#include <map>

#include "platform/core/byte_stream.h"
#include "platform/core/text_utils.h"

namespace {

constexpr size_t kDataStart = 256;
constexpr uint16_t kNoName = 0xFFFF;
// The low three bytes of a reference's last but one field are the data offset, and the top byte
// has the attributes.
constexpr uint32_t kDataOffsetMask = 0x00FFFFFF;
constexpr int kAttributesShift = 24;
constexpr ResID kFirstFreeID = 128;

// Both offsets are from the start of the file.
struct FileHeader {
  BeU32 dataOffset;
  BeU32 mapOffset;
  BeU32 dataLength;
  BeU32 mapLength;
};

struct MapHeader {
  FileHeader copy;
  uint8_t reserved[8] = {};
  BeU16 typeListOffset;  // both from the start of the map
  BeU16 nameListOffset;
};

struct TypeEntry {
  BeOSType type;
  // A single resource is stored as 0.
  BeU16 countLessOne;
  BeU16 referencesOffset;  // from the start of the type list
};

struct Reference {
  BeI16 id;
  // From the start of the name list, or `kNoName`.
  BeU16 nameOffset;
  // The offset is from the start of the data, and leads to the resource's length.
  BeU32 attributesAndDataOffset;
  BeU32 reserved;
};

static_assert(sizeof(FileHeader) == 16 && sizeof(MapHeader) == 28 && sizeof(TypeEntry) == 8 &&
              sizeof(Reference) == 12);

ByteReader ReaderAt(ByteSpan bytes, size_t offset) {
  ByteReader reader(bytes);
  reader.Seek(offset);
  return reader;
}

// Keeps views of the file, which must outlive it. The resources it makes have their own copies of
// the data.
class Parser {
 public:
  explicit Parser(ByteSpan file) : budget_(kSharingAllowed * file.size()) {
    const auto header = ByteReader(file).Read<FileHeader>();
    data_ = ReaderAt(file, header.dataOffset).Take(header.dataLength);
    map_ = ReaderAt(file, header.mapOffset).Take(header.mapLength);
    header_ = ByteReader(map_).Read<MapHeader>();
  }

  bool ReadInto(std::vector<Resource>& resources) {
    if (map_.size() < sizeof(MapHeader)) return false;
    ByteReader types = ReaderAt(map_, header_.typeListOffset);
    // The sum wraps in 16 bits, so a stored 0xFFFF means no types at all. `Serialize` writes an
    // empty map in that way.
    const uint16_t typeCount = types.U16() + 1;
    for (int i = 0; i < typeCount; ++i) {
      const auto entry = types.Read<TypeEntry>();
      // Resources read so far stay in the vector, but `Parse` drops the whole map on failure.
      if (!types.ok() || !ReadType(entry, resources)) return false;
    }
    return types.ok();
  }

 private:
  // References may share data, by which a small file could otherwise ask for any amount of memory.
  static constexpr size_t kSharingAllowed = 4;

  bool ReadType(const TypeEntry& entry, std::vector<Resource>& resources) {
    // Counted from the type list's own start, which is where its count of types lies.
    ByteReader references = ReaderAt(map_, header_.typeListOffset + entry.referencesOffset);
    // Wraps like the count of types: 0xFFFF gives none.
    const uint16_t count = entry.countLessOne + 1;
    for (int i = 0; i < count; ++i) {
      const auto reference = references.Read<Reference>();
      std::optional<Resource> resource = references.ok() ? ReadResource(entry.type, reference) : std::nullopt;
      if (!resource) return false;
      resources.push_back(std::move(*resource));
    }
    return true;
  }

  std::optional<Resource> ReadResource(OSType type, const Reference& reference) {
    ByteReader stored = ReaderAt(data_, reference.attributesAndDataOffset & kDataOffsetMask);
    const ByteSpan data = stored.Take(stored.U32());
    // The reference is counted too, so that even empty resources use up the budget. A file of 1000
    // bytes has 4000: four references to the same 900 bytes cost 912 each, and a fifth is refused.
    const size_t cost = sizeof(Reference) + data.size();
    if (!stored.ok() || cost > budget_) return std::nullopt;
    budget_ -= cost;

    std::string name;
    if (reference.nameOffset != kNoName) {
      ByteReader names = ReaderAt(map_, header_.nameListOffset + reference.nameOffset);
      name = names.String();
      if (!names.ok()) return std::nullopt;
    }
    // 0x20000100 splits into the attributes 0x20 and the data offset 0x100.
    const uint8_t attributes = reference.attributesAndDataOffset >> kAttributesShift;
    return Resource{type, reference.id, ToBytes(data), name, attributes};
  }

  ByteSpan data_;
  ByteSpan map_;
  MapHeader header_;
  size_t budget_;
};

// A file may list one type more than once.
void GatherTypes(std::vector<Resource>& resources) {
  std::map<OSType, size_t> ranks;
  // A type's rank is the place where it first appears; later resources of the type do not change
  // it. Types in the order A, B, A get the ranks 0 and 1, and the resources end up as A, A, B.
  for (const Resource& resource : resources) ranks.try_emplace(resource.type, ranks.size());
  const auto byRank = [&](const Resource& a, const Resource& b) { return ranks[a.type] < ranks[b.type]; };
  if (!std::is_sorted(resources.begin(), resources.end(), byRank)) {
    // A stable sort keeps the file's order within each type. `OfType` and `ListTypes` need each
    // type to be in one piece.
    std::stable_sort(resources.begin(), resources.end(), byRank);
  }
}

std::vector<TypeEntry> ListTypes(const std::vector<Resource>& resources) {
  std::vector<TypeEntry> types;
  for (const Resource& resource : resources) {
    // A new entry starts wherever the type changes, which is right only for resources that are
    // grouped by type.
    if (types.empty() || types.back().type != resource.type) {
      types.push_back({.type = resource.type});
    } else {
      types.back().countLessOne += 1;
    }
  }
  // The references follow the count and all the entries. With two types, the first having three
  // resources, they start at 2 + 16 = 18 and 18 + 36 = 54.
  size_t offset = sizeof(BeU16) + types.size() * sizeof(TypeEntry);
  for (TypeEntry& entry : types) {
    // May be too large for 16 bits. `Serialize` then fails, because the name list lies further on
    // and its offset does not fit either.
    entry.referencesOffset = offset;
    offset += (entry.countLessOne + 1) * sizeof(Reference);
  }
  return types;
}

}  // namespace

Result<ResourceMap> ResourceMap::Parse(ByteSpan file) {
  // An empty file has its own error, apart from a damaged one.
  if (file.empty()) return Failure(eofErr);
  ResourceMap map;
  if (!Parser(file).ReadInto(map.resources_)) return Failure(mapReadErr);
  GatherTypes(map.resources_);
  return map;
}

Result<Bytes> ResourceMap::Serialize() const {
  const std::vector<TypeEntry> types = ListTypes(resources_);
  ByteWriter lists, names, data;
  // For an empty map this wraps to 0xFFFF.
  lists.U16(types.size() - 1);
  for (const TypeEntry& entry : types) lists.Write(entry);
  for (const Resource& resource : resources_) {
    const bool named = !resource.name.empty();
    // Tests where this resource starts, before anything of it is written. The offset has 24 bits,
    // and a name at 0xFFFF would be read as no name.
    if (data.size() > kDataOffsetMask || (named && names.size() >= kNoName)) return Failure(addResFailed);
    lists.Write(Reference{resource.id, named ? names.size() : kNoName,
                          uint32_t{resource.attributes} << kAttributesShift | data.size()});
    if (named) names.String(resource.name);
    data.U32(resource.data.size()).Append(resource.data);
  }
  const size_t nameListOffset = sizeof(MapHeader) + lists.size();
  // The header holds the name list's offset in 16 bits, which limits the types and references
  // together.
  if (nameListOffset > UINT16_MAX || data.size() > INT32_MAX) return Failure(addResFailed);

  // The map comes straight after the data, and its length takes in the names.
  const FileHeader header{kDataStart, kDataStart + data.size(), data.size(), nameListOffset + names.size()};
  ByteWriter file;
  // 240 bytes of zeros fill the space between the header and the data.
  file.Write(header).Zeros(kDataStart - sizeof(header)).Append(data.bytes());
  // The lists follow the map's header directly, at 28, and the names follow the lists.
  file.Write(
      MapHeader{.copy = header, .typeListOffset = sizeof(MapHeader), .nameListOffset = nameListOffset});
  return file.Append(lists.bytes()).Append(names.bytes()).bytes();
}

std::span<const Resource> ResourceMap::OfType(OSType type) const {
  const auto ofType = [type](const Resource& resource) { return resource.type == type; };
  const auto first = std::find_if(resources_.begin(), resources_.end(), ofType);
  // Ends at the first resource of another type. Without a match both ends are the end of the
  // vector. A change to the map can make the span invalid.
  return {first, std::find_if_not(first, resources_.end(), ofType)};
}

const Resource* ResourceMap::Find(OSType type, ResID id) const {
  for (const Resource& resource : resources_) {
    if (resource.type == type && resource.id == id) return &resource;
  }
  return nullptr;
}

const Resource* ResourceMap::FindNamed(OSType type, std::string_view name) const {
  for (const Resource& resource : OfType(type)) {
    if (EqualString(resource.name, name, TextMatch::kIgnoreCase)) return &resource;
  }
  return nullptr;
}

void ResourceMap::Add(Resource resource) {
  if (const Resource* existing = Find(resource.type, resource.id)) {
    // The new resource takes the old one's place, so the order does not change.
    resources_[existing - resources_.data()] = std::move(resource);
    return;
  }
  const std::span<const Resource> siblings = OfType(resource.type);
  // Behind the last of its type, to keep the type in one piece. A new type has an empty span at
  // the end, and so goes last. The place is kept as an index because the insertion may move the
  // storage.
  const size_t behindThem = siblings.data() + siblings.size() - resources_.data();
  resources_.insert(resources_.begin() + behindThem, std::move(resource));
}

bool ResourceMap::Remove(OSType type, ResID id) {
  // The others keep their order, so types stay grouped.
  return std::erase_if(resources_, [&](const Resource& r) { return r.type == type && r.id == id; }) > 0;
}

std::optional<ResID> ResourceMap::Unique1ID(OSType type) const {
  std::bitset<INT16_MAX + 1> used;
  for (const Resource& resource : OfType(type)) {
    // Negative IDs are never given out, and could not be an index here.
    if (resource.id >= 0) used.set(resource.id);
  }
  // The lowest free ID from 128 up: with 128, 129 and 131 in use, it is 130. There is none when
  // all up to 32767 are taken.
  for (size_t id = kFirstFreeID; id < used.size(); ++id) {
    if (!used[id]) return id;
  }
  return std::nullopt;
}
