/*
 * Turns the contents of an archive into the bytes of its segment files. File data goes first,
 * through `DataWriter`, and the items record where it lies; folders then take over the packages of
 * what they hold, and after that the entries are serialized into the catalog body. The order
 * matters, since the entry headers copy offsets, lengths and checksums that the earlier steps fill
 * in. `WriteSegments` finally puts a header before each segment and appends the catalog to the
 * first.
 */
#include "support/catalog_writer.h"

#include <zlib.h>

#include <map>

#include "archive/substitution.h"
#include "platform/core/byte_stream.h"
#include "support/stream_writer.h"

namespace {

using Entry = Archive::Entry;

uint32_t Checksum(ByteSpan data, uint32_t before = 0) {
  // Passing the sum of one run as `before` gives the sum of both runs joined, which is how two
  // forks share one value. Empty data must return early: `crc32_z` answers a null buffer with 0
  // and would lose the sum so far.
  return data.empty() ? before : crc32_z(before, data.data(), data.size());
}

// The file data of all segments.
class DataWriter {
 public:
  explicit DataWriter(size_t segmentSize) : segmentSize_(segmentSize) {}

  std::vector<Bytes>& segments() { return segments_; }
  void BeginSegment() { segments_.emplace_back(); }

  void PlaceHere(FileItemRec& item) {
    // A full segment is left first, so the recorded place is where the next byte will go. With a
    // size of 1000 and 1000 bytes present, the item points to the start of the next segment's
    // data. No other data may come between this and the item's own `Append`.
    if (segments_.back().size() == segmentSize_) BeginSegment();
    item.segmentNumber = segments_.size();
    item.dataOffset = sizeof(SegmentHeader) + segments_.back().size();
  }

  // Gives the length of the stream.
  uint32_t Append(ByteSpan contents, bool stored) {
    Bytes stream = stored || contents.empty() ? ToBytes(contents) : CompressStream(contents);
    const uint8_t* const table = kEncryptTable.data();
    // The bytes are substituted after compression, one for one, so the length stays the same.
    for (uint8_t *byte = stream.data(), *end = byte + stream.size(); byte != end; ++byte)
      *byte = table[*byte];
    for (ByteSpan rest = stream; !rest.empty();) {
      // With a size of 100 and 70 bytes present, a stream of 250 splits into 30, 100, 100 and 20.
      // A segment opens only while bytes remain, so a stream that ends on the boundary leaves no
      // empty one behind.
      if (segments_.back().size() == segmentSize_) BeginSegment();
      const size_t count = std::min(rest.size(), segmentSize_ - segments_.back().size());
      segments_.back().insert(segments_.back().end(), rest.data(), rest.data() + count);
      rest = rest.subspan(count);
    }
    return stream.size();
  }

 private:
  size_t segmentSize_;
  // One empty segment exists from the start, so `back()` and `front()` work before any file is
  // placed.
  std::vector<Bytes> segments_ = {{}};
};

void WriteCombinedBlock(const std::vector<Entry*>& members, DataWriter& data) {
  ByteWriter block;
  for (Entry* member : members) {
    // Nothing is appended until the loop ends, so the members all get the same place and differ
    // only in their offsets inside the unpacked block. Forks of 10 and 4 bytes, then a data fork
    // of 6, give 0 and 10 for the first member, 14 and 20 for the second.
    data.PlaceHere(member->item);
    member->item.dataForkOffset = block.size();
    member->item.rsrcForkOffset = block.Append(member->dataFork).size();
    block.Append(member->resourceFork);
  }
  const uint32_t length = data.Append(block.bytes(), members.front()->item.flags.Has(ItemFlag::kStored));
  for (Entry* member : members) {
    // For a combined block the first field holds the length of the whole block as written, the
    // second its unpacked size. The first member's `kStored` flag has decided for all.
    member->item.dataCompLength = length;
    member->item.rsrcCompLength = block.size();
  }
}

void WriteFileData(std::vector<Entry>& entries, DataWriter& data) {
  std::map<int, std::vector<Entry*>> blocks;
  // The pointers stay valid because the vector is not resized while they are in use.
  for (Entry& entry : entries) blocks[entry.combinedBlock].push_back(&entry);

  for (Entry& entry : entries) {
    FileItemRec& item = entry.item;
    if (entry.beginsSegment) data.BeginSegment();
    if (!item.IsFile()) continue;
    const bool linked = item.shadowFlags.Has(ShadowFlag::kLinked);
    item.dataLength = entry.dataFork.size();
    item.rsrcLength = entry.resourceFork.size();
    if (!linked) item.crc = Checksum(entry.resourceFork, Checksum(entry.dataFork));

    if (entry.combinedBlock != 0) {
      const std::vector<Entry*>& members = blocks[entry.combinedBlock];
      // The first member writes the block for all; the later ones only get their own lengths and
      // checksum above.
      if (members.front() == &entry) WriteCombinedBlock(members, data);
      continue;
    }
    data.PlaceHere(item);
    // Linked items and those with a disk number are given a place but add no data.
    if (linked || item.diskNumber != 0) continue;
    item.dataCompLength = data.Append(entry.dataFork, item.flags.Has(ItemFlag::kStored));
    item.rsrcCompLength = data.Append(entry.resourceFork, item.flags.Has(ItemFlag::kStored));
  }
}

// Walking backwards meets a folder after its contents, which follow it one level deeper. Taking
// their collected mask also clears it, so the next folder met starts afresh. Files with masks 1
// and 4 give their folder 5, which in turn counts towards its parent. A folder with packages of
// its own, or with none collected, keeps its mask.
void PutFoldersInPackagesOfContents(std::vector<Entry>& entries) {
  std::array<PackageMask, 257> seenAtDepth;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    FileItemRec& item = entry->item;
    const PackageMask contents = std::exchange(seenAtDepth[item.depth + 1], {});
    if (!entry->hasOwnPackages && contents.Any()) item.packageMap = contents;
    for (size_t i = 0; i < sizeof(PackageMask); ++i)
      seenAtDepth[item.depth].bytes[i] |= item.packageMap.bytes[i];
  }
}

template <typename Header>
Header CommonFields(OSType tag, const Entry& entry) {
  const FileItemRec& item = entry.item;
  Header header = {.tag = tag};
  std::copy_n(item.finderInfoBytes().begin(), header.finderInfo.size(), header.finderInfo.begin());
  std::copy_n(item.gestaltCond.bytes.begin(), 4, header.gestaltMaskHigh.begin());
  std::copy_n(item.gestaltCond.bytes.begin() + 4, 4, header.gestaltMaskLow.begin());
  header.flags = {.flags = item.flags, .replaceFlags = item.replaceFlags};
  header.creationDate = item.creationDate;
  header.modificationDate = item.modificationDate;
  header.dirID = item.installedDirID;
  header.version = item.version;
  header.codeDuringID = item.codeDuringID;
  header.codeBeforeID = item.codeBeforeID;
  header.codeAfterID = item.codeAfterID;
  header.uniqueID = item.uniqueID;
  header.linkedID = item.linkedID;
  header.conditionID = item.conditionID;
  header.conditionState = item.conditionState;
  header.depth = item.depth;
  header.diskNumber = item.diskNumber;
  header.kindOrOptions = item.kindOrOptions;
  header.volSelector = item.volSelector;
  header.moveVolSelector = item.moveVolSelector;
  header.languages = item.languages;
  header.regions = item.regions;
  header.packageMap = item.packageMap;
  header.unixMode = item.unixMode;
  header.unixOwner = item.unixOwner;
  header.locationKind = item.locationKind;
  header.nameLength = item.name.size();
  header.friendlyLength = entry.longName.size();
  return header;
}

FolderHeader FolderHeaderOf(const Entry& entry) {
  auto header = CommonFields<FolderHeader>(kFolderTag, entry);
  header.folderFlags = entry.item.shadowFlags;
  header.sourceFolderID = entry.item.shadowSourceID();
  return header;
}

// Actions get this header too, since `WriteEntry` singles out folders only.
CentralFileHeader FileHeaderOf(const Entry& entry) {
  const FileItemRec& item = entry.item;
  auto header = CommonFields<CentralFileHeader>(kFileTag, entry);
  header.shadowFlags = item.shadowFlags;
  header.varValueLength = item.displayName.size();
  header.criteriaFlags = item.criteriaFlags;
  header.dataCompLength = item.dataCompLength;
  header.dataLength = item.dataLength;
  header.rsrcCompLength = item.rsrcCompLength;
  header.rsrcLength = item.rsrcLength;
  header.crc = item.crc;
  header.segmentNumber = item.segmentNumber.value();
  header.dataOffset = item.dataOffset;
  header.dataForkOffset = item.dataForkOffset;
  header.rsrcForkOffset = item.rsrcForkOffset;
  header.actionParam = item.actionParam;
  return header;
}

// Puts the texts' lengths into the entry, and gives what follows its name.
Bytes ActionTail(Entry& entry) {
  FileItemRec& item = entry.item;
  ByteWriter tail;
  const std::vector<BeU32*> fields = item.TextFields();
  const std::string_view texts[] = {entry.text1, entry.text2, entry.text};
  for (size_t i = 0; i < fields.size(); ++i) {
    // The texts are matched from the end: a single field takes `text`, two take `text2` and
    // `text`, three take all. There must be no more than three fields.
    const std::string_view text = std::span(texts).last(fields.size())[i];
    *fields[i] = text.size();
    tail.Append(AsBytes(text));
  }
  if (HasShortString(item.actionKind())) tail.String(item.secondName);
  return tail.Append(AsBytes(item.displayName)).bytes();
}

void WriteEntry(Entry& entry, ByteWriter& out) {
  // `ActionTail` has to run before the header is built, because it stores the text lengths that
  // the header copies. The edits come in between, so they can replace computed lengths and offsets
  // while the tail keeps its bytes.
  const Bytes tail = entry.item.IsAction() ? ActionTail(entry) : Bytes();
  for (const auto& edit : entry.edits) edit(entry.item);
  if (entry.item.IsFolder()) {
    out.Write(FolderHeaderOf(entry));
  } else {
    out.Write(FileHeaderOf(entry));
  }
  out.Append(AsBytes(entry.item.name)).Append(tail).Append(AsBytes(entry.longName));
}

// The fields carry no tags, so their order is the format.
void WritePackage(const PackageRec& package, ByteWriter& out) {
  PackageNumbers numbers = {.iconID = package.iconID,
                            .extraSize = package.extraSize,
                            .packageNumber = package.packageNumber,
                            .uniqueID = package.uniqueID};
  numbers.flagsA.Set(PackageFlagA::kPopupItem, package.popupItem);
  numbers.flagsA.Set(PackageFlagA::kExclusiveGroup, package.exclusiveGroup);
  numbers.flagsA.Set(PackageFlagA::kNeedsRestart, package.needsRestart);
  numbers.flagsB.Set(PackageFlagB::kListPackage, package.listPackage);
  numbers.flagsB.Set(PackageFlagB::kDefaultChecked, package.defaultChecked);
  numbers.flagsB.Set(PackageFlagB::kMustChoose, package.mustChoose);
  numbers.flagsB.Set(PackageFlagB::kMultipleChoice, package.multipleChoice);

  out.String(package.name).String(package.description).String(package.infoText).Write(numbers);
  out.String(package.listHeader).String(package.listFooter).Write(package.gestaltMask).U8(package.level);
  out.Write(package.checkWhenOn).Write(package.uncheckWhenOn);
  out.Write(package.checkWhenOff).Write(package.uncheckWhenOff);
  out.String(package.spareText1).String(package.spareText2);
}

void WriteBlocks(const Archive::Contents& contents, ByteWriter& out) {
  out.U32(kPackagesTag).U16(contents.packages.size());
  for (const PackageRec& package : contents.packages) WritePackage(package, out);
  out.Write(contents.billboardHeader);
  for (const IBBRec& billboard : contents.billboards) out.Write(billboard);
  out.U32(kCodesTag).U16(contents.codes.size());
  for (const CodeRec& code : contents.codes) {
    out.String(code.codeName).U32(code.codeKind).U16(code.resID).U32(code.codeValue);
  }
  out.U32(kDisksTag).U16(contents.disks.size());
  for (const DiskRec& disk : contents.disks) out.String(disk.diskName).U32(disk.diskKind).U32(0).U16(0);
  if (contents.defaultLocation) out.Write(*contents.defaultLocation);
}

Bytes CatalogOf(const Archive::Contents& contents, Bytes body) {
  // The edit sees plain bytes, since packing comes after it. `compressedLength` is the size of the
  // body as written, even when it stays unpacked.
  if (contents.editCatalog) contents.editCatalog(body);
  if (contents.compressCatalog) body = CompressStream(body);
  const CatalogHeader header = {.tag = kCatalogTag,
                                .compressedLength = body.size(),
                                .isCompressed = contents.compressCatalog,
                                .entryCount = contents.entries.size()};
  return ByteWriter().Write(header).Append(body).bytes();
}

}  // namespace

std::vector<Bytes> WriteSegments(Archive::Contents contents) {
  DataWriter data(contents.segmentSize);
  WriteFileData(contents.entries, data);
  PutFoldersInPackagesOfContents(contents.entries);
  std::vector<Bytes>& segments = data.segments();
  // With several segments the disk list is filled up to their number: one given disk and three
  // segments add "Disk 2" and "Disk 3". A single segment adds none.
  while (segments.size() > 1 && contents.disks.size() < segments.size()) {
    contents.disks.push_back({.diskName = "Disk " + std::to_string(contents.disks.size() + 1)});
  }

  ByteWriter body;
  for (Entry& entry : contents.entries) WriteEntry(entry, body);
  // The checksum covers the entries alone, so it is taken before `WriteBlocks` extends the body,
  // and before `editCatalog` or compression. The offset counts the first segment's data and must
  // be read before the loop below replaces that segment with a whole file.
  const SegmentHeader common = {.tag = kSegmentTag,
                                .archiveID = kArchiveID,
                                .totalSegments = segments.size(),
                                .catalogCRC = Checksum(body.bytes()),
                                .catalogOffset = sizeof(SegmentHeader) + segments.front().size()};
  WriteBlocks(contents, body);

  for (size_t i = 0; i < segments.size(); ++i) {
    SegmentHeader header = common;
    header.segmentNumber = i + 1;
    header.dataLength = segments[i].size();
    // The number is already set, so the hook can pick out a single segment.
    if (contents.editSegmentHeader) contents.editSegmentHeader(header);
    ByteWriter file;
    file.Write(header).Append(segments[i]);
    if (i == 0) file.Append(CatalogOf(contents, body.bytes()));
    segments[i] = file.bytes();
  }
  // `segments` refers to a member of `data`, so without the move the whole vector would be copied.
  return std::move(segments);
}
