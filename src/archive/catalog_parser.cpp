#include "archive/catalog_parser.h"

#include "archive/catalog.h"
#include "archive/catalog_entries.h"
#include "archive/catalog_totals.h"
#include "archive/variables.h"

namespace {

// Stops at the first failure, so a count that lies costs no more than the bytes that are there.
template <typename ReadOne>
auto ReadRecords(CatalogReader& reader, int count, OSErr ifNegative, ReadOne readOne) {
  if (count < 0) reader.Fail(ifNegative);
  std::vector<decltype(readOne(reader))> records;
  for (int i = 0; i < count && reader.error() == noErr; ++i) records.push_back(readOne(reader));
  return records;
}

template <typename ReadOne>
auto ReadBlock(CatalogReader& reader, OSType tag, OSErr ifMalformed, ReadOne readOne) {
  const auto header = reader.Read<BlockHeader>();
  if (header.tag != tag) reader.Fail(ifMalformed);
  return ReadRecords(reader, header.count, ifMalformed, readOne);
}

PackageRec ReadPackage(CatalogReader& reader) {
  PackageRec package;
  package.name = reader.ReadString();
  package.description = reader.ReadString();
  package.infoText = reader.ReadString();

  const auto numbers = reader.Read<PackageNumbers>();
  package.iconID = numbers.iconID;
  package.extraSize = numbers.extraSize;
  package.packageNumber = numbers.packageNumber;
  package.uniqueID = numbers.uniqueID;
  package.popupItem = numbers.flagsA.Has(PackageFlagA::kPopupItem);
  package.exclusiveGroup = numbers.flagsA.Has(PackageFlagA::kExclusiveGroup);
  package.needsRestart = numbers.flagsA.Has(PackageFlagA::kNeedsRestart);
  package.listPackage = numbers.flagsB.Has(PackageFlagB::kListPackage);
  package.defaultChecked = numbers.flagsB.Has(PackageFlagB::kDefaultChecked);
  package.mustChoose = numbers.flagsB.Has(PackageFlagB::kMustChoose);
  package.multipleChoice = numbers.flagsB.Has(PackageFlagB::kMultipleChoice);

  package.listHeader = reader.ReadString();
  package.listFooter = reader.ReadString();
  package.gestaltMask = reader.Read<RequirementMask>();
  package.level = reader.Read<uint8_t>();
  package.checkWhenOn = reader.Read<PackageMask>();
  package.uncheckWhenOn = reader.Read<PackageMask>();
  package.checkWhenOff = reader.Read<PackageMask>();
  package.uncheckWhenOff = reader.Read<PackageMask>();
  package.spareText1 = reader.ReadString();
  package.spareText2 = reader.ReadString();
  return package;
}

int BillboardCount(const BBHdrRec& header) {
  switch (header.mode) {
    case BillboardMode::kSequence: return header.sequenceCount;
    case BillboardMode::kPerDisk: return header.diskCount;
    case BillboardMode::kPerPackage: return header.packageCount;
    default: return 0;
  }
}

void ReadBillboards(CatalogReader& reader) {
  gBBHdrRec = reader.Read<BBHdrRec>();
  if (gBBHdrRec.tag != kBillboardsTag) reader.Fail(kBadBillboardsErr);
  gBBRecHdl = ReadRecords(reader, BillboardCount(gBBHdrRec), kBadBillboardsErr,
                          [](CatalogReader& from) { return from.Read<IBBRec>(); });
}

CodeRec ReadCode(CatalogReader& reader) {
  return {.codeName = reader.ReadString(),
          .codeKind = reader.Read<BeOSType>(),
          .resID = reader.Read<BeI16>(),
          .codeValue = reader.Read<BeU32>()};
}

DiskRec ReadDisk(CatalogReader& reader) {
  constexpr size_t kSpareBytes = 6;
  const DiskRec disk = {.diskName = reader.ReadString(), .diskKind = reader.Read<BeU32>()};
  reader.Take(kSpareBytes);
  return disk;
}

// The block is optional, but the catalog may not end in its place.
std::vector<DiskRec> ReadDisks(CatalogReader& reader, const SegmentHeader& segment) {
  const Result<ByteSpan> header = reader.Peek(sizeof(BlockHeader));
  if (!header) reader.Fail(header.error());
  if (!header || RecordFrom<BlockHeader>(*header).tag != kDisksTag) return {};

  std::vector<DiskRec> disks = ReadBlock(reader, kDisksTag, eofErr, ReadDisk);
  for (size_t i = 0; i < disks.size(); ++i) {
    disks[i].archiveID = segment.archiveID;
    disks[i].dataLength = segment.dataLength;
    disks[i].segmentNumber = i + 1;
  }
  return disks;
}

FileItemRec ReadDefaultLocation(CatalogReader& reader) {
  const auto header = RecordFrom<InstallLocHeader>(reader.Peek(sizeof(InstallLocHeader)).value_or({}));
  if (header.tag != kDefaultLocationTag) return {};
  FileItemRec find = DefaultLocationFrom(header);
  ReplaceVarsInTypeAndCreator(find);
  return find;
}

}  // namespace

OSErr ParseCatalog(CatalogReader& reader, const SegmentHeader& segment, int entryCount, RefNum resourceFile) {
  ReadEntries(reader, segment, entryCount);
  gPackages = ReadBlock(reader, kPackagesTag, kBadPackagesErr, ReadPackage);
  gnPackages = static_cast<int16_t>(gPackages.size());
  ReadBillboards(reader);
  gCodes = ReadBlock(reader, kCodesTag, kBadCodesErr, ReadCode);
  gnCodes = static_cast<int16_t>(gCodes.size());
  gArcDiskHdl = ReadDisks(reader, segment);
  gArcnDisks = static_cast<int16_t>(gArcDiskHdl.size());
  gDefInstallLoc = ReadDefaultLocation(reader);
  if (OSErr err = reader.error()) return err;

  for (FileItemRec& item : gfFiles) item.resRefNum = resourceFile;
  DerivePackageTree();
  RecalcTotals();
  SetShadowFileBits();
  return noErr;
}
