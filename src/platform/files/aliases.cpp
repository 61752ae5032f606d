#include "platform/files/aliases.h"

#include "platform/core/byte_stream.h"
#include "platform/core/host_environment.h"
#include "platform/files/catalog.h"
#include "platform/files/host_item.h"
#include "platform/files/host_names.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "platform/files/volumes.h"

namespace {

constexpr int16_t kVersion = 2;
constexpr DirID kNoID = -1;
constexpr int kLongestChain = 32;

// Tagged fields follow the header, each with its length and padded to an even one.
enum class Tag : int16_t { kEnd = -1, kPathOnVolume = 18, kMountPoint = 19 };

struct AliasHeader {
  BeOSType userType;
  BeU16 size;
  BeI16 version = kVersion;
  BeI16 isFolder;
  PascalString<27> volumeName;
  BeU32 volumeCreationDate;
  BeU16 volumeSignature = kHFSPlusSigWord;
  BeI16 volumeKind;
  BeI32 parentID = kNoID;
  Str63 name;
  BeI32 itemID = kNoID;  // files have none here
  BeU32 creationDate;
  BeOSType type;
  BeOSType creator;
  BeI16 levelsUp = -1;
  BeI16 levelsDown = -1;
  uint8_t reserved[16] = {};
};
static_assert(sizeof(AliasHeader) == 150);

struct Alias {
  AliasHeader header;
  std::string mountPoint;  // as seen from inside the root
  std::string pathOnVolume;
};

Result<Alias> Describe(const FSSpec& target) {
  const Result<CatInfo> info = PBGetCatInfoSync(target);
  if (!info) return info.failure();
  const Result<std::string> path = FSRefMakePath(target);
  if (!path) return path.failure();
  const host::Volume& volume = *host::FindVolume(target.vRefNum);
  const std::string& mountPath = volume.mount.path;
  if (!host::IsWithin(*path, mountPath)) return Failure(dirNFErr);
  return Alias{.header = {.isFolder = info->isFolder,
                          .volumeName = host::ShortName(volume.name),
                          .parentID = info->spec.parID,
                          .name = info->spec.name,
                          .itemID = info->isFolder ? info->dirID : kNoID,
                          .creationDate = info->creationDate,
                          .type = info->isFolder ? BeOSType() : info->finderInfo.fdType,
                          .creator = info->isFolder ? BeOSType() : info->finderInfo.fdCreator},
               .mountPoint = mountPath == host::Root() ? "/" : mountPath.substr(host::Root().size()),
               .pathOnVolume = path->substr(mountPath.size())};
}

Bytes Serialize(Alias alias) {
  ByteWriter fields;
  const auto add = [&](Tag tag, std::string_view text) {
    fields.Write(BigEndian(tag)).U16(text.size()).Append(AsBytes(text)).AlignToWord();
  };
  add(Tag::kPathOnVolume, alias.pathOnVolume);
  add(Tag::kMountPoint, alias.mountPoint);
  add(Tag::kEnd, {});
  alias.header.size = sizeof(AliasHeader) + fields.size();
  return ByteWriter().Write(alias.header).Append(fields.bytes()).bytes();
}

std::optional<Alias> Parse(ByteSpan record) {
  ByteReader reader(record);
  Alias alias{.header = reader.Read<AliasHeader>()};
  while (reader.ok()) {
    const Tag tag = reader.Read<BigEndian<Tag>>();
    if (tag == Tag::kEnd) break;
    const std::string_view text = AsText(reader.Take(reader.U16()));
    reader.AlignToWord();
    if (tag == Tag::kPathOnVolume) alias.pathOnVolume = text;
    if (tag == Tag::kMountPoint) alias.mountPoint = text;
  }
  if (!reader.ok() || alias.header.version != kVersion || !alias.mountPoint.starts_with('/')) {
    return std::nullopt;
  }
  return alias;
}

// The host gives a deleted folder's inode, and so its ID, to a later one.
Result<FSSpec> FindFolderByID(const AliasHeader& header, VRefNum volume) {
  const Result<CatInfo> info = PBGetCatInfoSync(FolderID{volume, header.itemID});
  if (!info) return info.failure();
  if (info->spec.name != header.name && info->creationDate != header.creationDate) return Failure(fnfErr);
  return info->spec;
}

Result<FSSpec> FindByID(const AliasHeader& header, VRefNum volume) {
  if (header.itemID != kNoID) return FindFolderByID(header, volume);
  if (header.parentID != kNoID && IsValidItemName(header.name)) {
    return FSMakeFSSpec({volume, header.parentID}, header.name);
  }
  return Failure(fnfErr);
}

Result<FSSpec> FollowLink(const FSSpec& link) {
  const Result<std::string> path = FSRefMakePath(link);
  return path ? FSPathMakeSpec(*path, LastLink::kFollow) : path.failure();
}

Result<FSSpec> FollowAliasFile(const FSSpec& file) {
  const Result<ResourceMap> map = ReadResourceFork(file);
  if (!map) return map.failure();
  const std::span<const Resource> records = map->OfType(rAliasType);
  return records.empty() ? Failure(resNotFound) : ResolveAlias(records.front().data);
}

}  // namespace

Result<Bytes> NewAlias(const FSSpec& target) {
  const Result<Alias> alias = Describe(target);
  if (!alias) return alias.failure();
  return Serialize(*alias);
}

Result<Bytes> NewAliasMinimal(const FSSpec& target) {
  Result<Alias> alias = Describe(target);
  if (!alias) return alias.failure();
  alias->header.parentID = alias->header.itemID = kNoID;
  return Serialize(*alias);
}

Result<FSSpec> ResolveAlias(ByteSpan alias) {
  const std::optional<Alias> parsed = Parse(alias);
  if (!parsed) return Failure(paramErr);
  const std::string mountPath = host::Root() + parsed->mountPoint;
  const Result<FSSpec> byPath = FSPathMakeSpec(mountPath + "/" + parsed->pathOnVolume);
  if (byPath && ItemExists(*byPath)) return byPath;
  const Result<FSSpec> root = FSPathMakeSpec(mountPath);
  if (!root || root->parID != fsRtParID) return Failure(nsvErr);
  const Result<FSSpec> byID = FindByID(parsed->header, root->vRefNum);
  return byID.error() == dirNFErr ? Failure(fnfErr) : byID;
}

Result<FSSpec> ResolveAliasFile(const FSSpec& item) {
  Result<FSSpec> current = item;
  for (int steps = 0; current && steps < kLongestChain; ++steps) {
    const Result<CatInfo> info = PBGetCatInfoSync(*current);
    if (!info) return info.failure();
    if (!info->IsSymbolicLink() && (info->isFolder || !info->HasFinderFlag(kIsAlias))) return current;
    current = info->IsSymbolicLink() ? FollowLink(*current) : FollowAliasFile(*current);
  }
  return current ? Failure(fnfErr) : current;
}
