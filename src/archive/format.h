// The records of `Installer.data` as they are stored. docs/formats.md tells how they follow one another.
#pragma once

#include "archive/file_item.h"

constexpr OSType kSegmentTag = "SKWT"_os;
constexpr OSType kCatalogTag = "CKWT"_os;
constexpr OSType kFileTag = "FKWT"_os;
constexpr OSType kFolderTag = "DKWT"_os;
constexpr OSType kPackagesTag = "PACK"_os;
constexpr OSType kBillboardsTag = "BBrd"_os;
constexpr OSType kCodesTag = "CODE"_os;
constexpr OSType kDisksTag = "INDN"_os;
constexpr OSType kDefaultLocationTag = "DfIL"_os;

// Why an archive is refused. One that ends early gives eofErr; the decompressor's codes overlap these.
constexpr OSErr kBadSegmentErr = -1;
constexpr OSErr kBadCatalogErr = -2;
constexpr OSErr kBadEntryErr = -3;
constexpr OSErr kNameTooLongErr = -4;
constexpr OSErr kCatalogCRCErr = -5;
constexpr OSErr kShortStringTooLongErr = -6;
constexpr OSErr kBadPackagesErr = -9;
constexpr OSErr kBadBillboardsErr = -10;
constexpr OSErr kBadCodesErr = -12;

constexpr OSType kSegmentFileType = "QrSX"_os;
constexpr size_t kLongestEntryName = 31;

struct SegmentHeader {
  BeOSType tag;
  BeI32 segmentNumber;  // from 1
  BeU32 dataLength;
  BeU32 archiveID;
  BeU32 reserved10;
  BeI32 totalSegments;
  BeU32 allStored;  // exactly 1: no file is compressed
  BeU32 reserved1c;
  BeU32 catalogCRC;  // of the entries; 0: not tested
  BeU32 catalogOffset;
  BeU32 reserved28;
};
static_assert(sizeof(SegmentHeader) == 44);

struct CatalogHeader {
  BeOSType tag;
  BeU32 compressedLength;
  BeU32 isCompressed;
  BeU32 reserved0c;
  BeI16 entryCount;
  BeU16 reserved12;
  BeU32 reserved14[20];
};
static_assert(sizeof(CatalogHeader) == 100);

struct EntryFlags {
  BitField<1, ItemFlag> flags;
  uint8_t second = 0;
  ReplaceFlags replaceFlags;
  uint8_t fourth = 0;
};

using HalfRequirementMask = std::array<uint8_t, 4>;
using FinderInfoBytes = std::array<uint8_t, 16>;

// A file or an action. Where an action's record in memory has the handle of a text, this has its length.
struct CentralFileHeader {
  BeOSType tag;
  BeU32 version;
  BeU16 conditionID;
  ConditionState conditionState = {};
  BitField<1, ShadowFlag> shadowFlags;
  EntryFlags flags;
  HalfRequirementMask gestaltMaskHigh = {};
  BeU32 reserved14;
  uint8_t volSelector = 0;
  uint8_t varValueLength = 0;
  BigEndian<LocationKind> locationKind;
  CodeMask codeDuringID;
  CodeMask codeBeforeID;
  CodeMask codeAfterID;
  BitField<2, Criterion> criteriaFlags;
  BeU16 reserved2a;
  FinderInfoBytes finderInfo = {};
  BeU32 creationDate;
  BeU32 modificationDate;
  BeU32 dataCompLength;
  BeU32 dataLength;
  BeU32 rsrcCompLength;
  BeU32 rsrcLength;
  BeU32 crc;
  BeI32 dirID;
  BeU32 spare5c;
  BeU16 depth;
  BeI16 segmentNumber;
  BeU32 dataOffset;
  BeU32 dataForkOffset;
  BeU32 rsrcForkOffset;
  BeU16 uniqueID;
  BeU16 linkedID;
  BeI16 diskNumber;
  uint8_t kindOrOptions = 0;
  uint8_t reserved77[5] = {};
  uint8_t nameLength = 0;
  uint8_t actionDataLength = 0;
  LanguageMask languages;
  RegionMask regions;
  BeU32 reserved8e[2];
  BeU32 actionParam;
  PackageMask packageMap;
  uint8_t moveVolSelector = 0;
  uint8_t friendlyLength = 0;
  HalfRequirementMask gestaltMaskLow = {};
  BeU32 unixMode;
  BeU32 unixOwner;
  BeU32 reservedC8[3];
};
static_assert(sizeof(CentralFileHeader) == 212 && offsetof(CentralFileHeader, packageMap) == 0x9a);

struct FolderHeader {
  BeOSType tag;
  FinderInfoBytes finderInfo = {};
  BeU32 creationDate;
  BeU32 modificationDate;
  BeU32 spare1c;
  BeI32 dirID;
  EntryFlags flags;
  HalfRequirementMask gestaltMaskHigh = {};
  BeU32 reserved2c;
  BeU32 version;
  CodeMask codeDuringID;
  CodeMask codeBeforeID;
  CodeMask codeAfterID;
  BeU32 spare40;
  BeU16 uniqueID;
  BeU16 linkedID;
  BeU16 depth;
  BeI16 diskNumber;
  uint8_t kindOrOptions = 0;
  uint8_t reserved4d[4] = {};
  uint8_t friendlyLength = 0;
  uint8_t nameLength = 0;
  ConditionState conditionState = {};
  BeU16 conditionID;
  BitField<1, ShadowFlag> folderFlags;
  uint8_t moveVolSelector = 0;
  uint8_t volSelector = 0;
  uint8_t folderByte59 = 0;
  LanguageMask languages;
  RegionMask regions;
  BeU32 reserved6a[3];
  PackageMask packageMap;
  HalfRequirementMask gestaltMaskLow = {};
  BeU32 unixMode;
  BeU32 unixOwner;
  BeU32 reservedA2;
  BigEndian<LocationKind> locationKind;
  BeU16 sourceFolderID;
  BeU32 reservedAA[2];
};
static_assert(sizeof(FolderHeader) == 178 && offsetof(FolderHeader, packageMap) == 0x76);

// Begins the packages, the code records and the disks.
struct BlockHeader {
  BeOSType tag;
  BeI16 count;
};
static_assert(sizeof(BlockHeader) == 6);

enum class PackageFlagA { kPopupItem = 4, kExclusiveGroup = 6, kNeedsRestart = 7 };
enum class PackageFlagB { kListPackage = 0, kDefaultChecked = 1, kMustChoose = 2, kMultipleChoice = 3 };

// What lies between the third and the fourth text of a package.
struct PackageNumbers {
  BeI16 iconID;
  BeU32 extraSize;
  BitField<1, PackageFlagA> flagsA;
  uint8_t packageNumber = 0;
  BeU16 uniqueID;
  BitField<1, PackageFlagB> flagsB;
  uint8_t reserved = 0;
};
static_assert(sizeof(PackageNumbers) == 12);

enum class BillboardMode : int16_t { kNone = 0, kSequence = 1, kPerDisk = 2, kPerPackage = 3 };

struct BBHdrRec {
  BeOSType tag;
  BigEndian<BillboardMode> mode;
  BeI16 packageCount;
  BeI16 diskCount;
  BeI16 sequenceCount;
  uint8_t waitForMovie = 0;
  uint8_t useCache = 0;
};
static_assert(sizeof(BBHdrRec) == 14);

constexpr int16_t kDefaultBillboardLanguage = -1;

struct IBBRec {
  BeU16 owner;  // a disk's number, or a package's unique ID
  BeI16 seconds;
  uint8_t scaleToFit = 0;
  uint8_t reserved05 = 0;
  BeU32 pictureID;  // the file's name, in decimal; 0: none
  BeU32 reserved0a;
  BeI16 language;
  BeU32 reserved10[2];
  Str255 subFolder;  // of the bundle's resources
};
static_assert(sizeof(IBBRec) == 280);

enum class DefaultSearchFlag {
  kEnclosingFolder = 4,
  kNoCatalogSearch = 5,
  kIncludeAliases = 6,
  kReportFailure = 7
};

// Where an earlier installation is looked for.
struct InstallLocHeader {
  BeOSType tag;
  Str31 name;
  BeU32 version;
  BeU32 dateModes;
  BeU32 nameTypeModes;
  BeU32 creatorVersionModes;
  BeU32 modDate;
  BeU32 createDate;
  EntryFlags stateWord;
  BitField<2, Criterion> criteria;
  BeOSType fileType;
  BeOSType fileCreator;
  BeU16 finderFlags;
  BeU32 location;
  BeI16 targetKind;
  uint8_t searchLocation = 0;
  BitField<1, DefaultSearchFlag> searchFlags;
  BeU32 reserved1;
  BeU32 reserved2;
  BeU32 version2;
  BeU32 modDate2;
  BeU32 createDate2;
};
static_assert(sizeof(InstallLocHeader) == 104);

// Whether an action of this kind has a short string behind its texts.
constexpr bool HasShortString(ActionKind kind) {
  using enum ActionKind;
  return kind == kRename || kind == kFind || kind == kMakeAlias || kind == kCopy || kind == kEditText;
}
