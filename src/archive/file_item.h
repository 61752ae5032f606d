// One entry of the catalog: a file, a folder or an action. Plug-ins read the record by offset.
#pragma once

#include "archive/action_fields.h"
#include "platform/core/handles.h"
#include "platform/files/finder_info.h"
#include "platform/files/fsspec.h"

using Str32 = PascalString<32>;
using PackageMask = BitField<32>;     // bit n: the package whose `packageNumber` is n
using RequirementMask = BitField<8>;  // bit n: record n of `gGestaltList`
using LanguageMask = BitField<8>;
using RegionMask = BitField<8>;
using CodeMask = BitField<4>;  // bit n: `gCodes[n]`

enum class ItemFlag {
  kEasy = 0,       // part of the Easy install, and valid on this machine
  kCreated = 1,    // made by this run
  kDone = 2,       // dealt with, or not to be installed in this run
  kCombined = 3,   // a file that shares one stream with others
  kActionRan = 3,  // the same bit in an action
  kAction = 4,
  kInstalled = 5,
  kSucceeded = 5,  // the same bit in an action
  kOpenAfterInstall = 6,
  kStored = 7,  // not compressed
};

enum class FileOption {
  kRestartItem = 5,       // a file
  kFolderNotCreated = 5,  // the same bit in a folder: paths pass over it
  kRemoveOnUninstall = 6,
  kReportUpdateFailure = 6,  // the same bit during an install
  kLock = 7,
};

enum class ShadowFlag {
  kShadow = 0,          // extracted once, and copied from there
  kLinked = 1,          // a copy of the shadow entry `shadowSourceID()`
  kCounted = 3,         // the size of the selection already has room for its shadow
  kInShadowFolder = 4,  // a file, at any depth
  kNotLocalized = 7,
};

// Any other value is the number of an install location.
enum class LocationKind : int16_t {
  kInstallFolder = 1,
  kMerge = 3,  // into the entry `linkedID`
  kAskUser = 6,
  kMergeInInstallFolder = 7,
  kFirstVolumeRoot = 8,
};

enum class ConditionState : uint8_t { kSucceeded = 0, kFailed = 1 };

// When the archive's item takes the place of one that exists.
enum class ReplaceRule : uint8_t {
  kIfNewer = 0,
  kIfNewerOrSame,
  kIfOlderOrSame,
  kIfOlder,
  kIfDifferent,
  kOnlyExistingIfNewer,
  kAlways,
  kNever,
  kAsk,
};
enum class ReplaceBasis : uint8_t { kModificationDate = 0, kCreationDate = 1, kVersion = 2 };

struct ReplaceFlags {
  static constexpr uint8_t kRuleMask = 0x0F;
  static constexpr uint8_t kBasisMask = 0x30;
  static constexpr int kBasisShift = 4;
  static constexpr uint8_t kAskWhenRefused = 0x40;
  static constexpr uint8_t kKeepOldItem = 0x80;

  ReplaceRule rule() const { return ReplaceRule(bits & kRuleMask); }
  ReplaceBasis basis() const {
    const int basis = (bits & kBasisMask) >> kBasisShift;
    return basis > int(ReplaceBasis::kVersion) ? ReplaceBasis::kModificationDate : ReplaceBasis(basis);
  }
  bool asksWhenRefused() const { return bits & kAskWhenRefused; }
  bool keepsOldItem() const { return bits & kKeepOldItem; }  // under a new name

  uint8_t bits = 0;
};

constexpr uint8_t kFolderMark = 0x10;  // the `isFolder` of a folder
constexpr int32_t kNoFriendlyName = -1;
constexpr int kPermissionsShift = 23;  // within `unixMode`
constexpr uint32_t kSymbolicLinkMode = 1;

constexpr uint16_t HighHalf(uint32_t value) { return value >> 16; }
constexpr uint16_t LowHalf(uint32_t value) { return value; }

// The fields are named for what they hold in a file. An action uses many for something else; read those
// through the accessors.
struct FileItemRec {
  bool IsAction() const { return flags.Has(ItemFlag::kAction); }
  bool IsFolder() const { return isFolder != 0; }
  bool IsFile() const { return !IsFolder() && !IsAction(); }
  FolderID installedFolder() const { return {installedVRefNum, installedDirID}; }
  void SetInstalledFolder(FolderID folder) {
    installedVRefNum = folder.vRefNum;
    installedDirID = folder.dirID;
  }
  void ForgetInstallation() {
    for (const ItemFlag flag : {ItemFlag::kCreated, ItemFlag::kDone, ItemFlag::kInstalled}) flags.Clear(flag);
    pathResolved = false;
  }

  // Files and folders.
  bool HasOption(FileOption option) const { return kindOrOptions & 0x80 >> int(option); }
  uint64_t forkBytes() const { return uint64_t{dataLength} + rsrcLength; }
  uint16_t permissions() const { return unixMode >> kPermissionsShift; }  // 0: none given
  bool IsSymbolicLink() const { return unixMode & kSymbolicLinkMode; }
  uint16_t shadowSourceID() const { return LowHalf(crc); }
  bool FolderIsNew() const { return dataOffset == 1; }  // this run made it, rather than found it
  void SetFolderIsNew(bool isNew) { dataOffset = isNew; }
  // `fileType` to `finderFolder` as the Finder information that they are.
  ByteSpan finderInfoBytes() const {
    return BytesOf(*this).subspan(offsetof(FileItemRec, fileType), sizeof(FInfo));
  }
  MutableByteSpan finderInfoBytes() {
    return MutableBytesOf(*this).subspan(offsetof(FileItemRec, fileType), sizeof(FInfo));
  }

  // Actions.
  ActionKind actionKind() const { return ActionKind(kindOrOptions); }
  bool IsAction(ActionKind kind) const { return IsAction() && actionKind() == kind; }
  bool HasActionFlag(ActionFlag flag) const { return crc & 0x80000000U >> int(flag); }
  void SetActionFlag(ActionFlag flag, bool on = true) {
    const uint32_t bit = 0x80000000U >> int(flag);
    crc = on ? crc | bit : crc & ~bit;
  }
  MoveCode moveToCode() const { return MoveCode(LowHalf(crc)); }
  int16_t destinationParam() const { return HighHalf(actionParam); }
  uint16_t otherEntryID() const { return LowHalf(actionParam); }
  SearchLocation searchLocation() const { return SearchLocation(diskNumber.value()); }
  TargetKind targetKind() const { return TargetKind(finderFolder.value()); }
  uint8_t levelsUp() const { return unixMode; }

  // What an action's targets must be like.
  NameMode nameMode() const { return NameMode(HighHalf(dataCompLength)); }
  CodeMode typeMode() const { return CodeMode(LowHalf(dataCompLength)); }
  CodeMode creatorMode() const { return CodeMode(HighHalf(dataLength)); }
  Comparison versionOperator() const { return Comparison(LowHalf(dataLength)); }
  Comparison creationOperator() const { return Comparison(HighHalf(rsrcCompLength)); }
  Comparison modificationOperator() const { return Comparison(LowHalf(rsrcCompLength)); }
  uint32_t secondVersion() const { return rsrcLength; }
  MacDate secondCreationDate() const { return rsrcForkOffset; }
  MacDate secondModificationDate() const { return dataForkOffset; }

  // An action's texts; an empty one is a nil handle, which has no bytes. A copy of the record shares them.
  Handle actionText() const { return Handle(finderLocation); }
  Handle okTitle() const { return Handle(fileType); }
  Handle cancelTitle() const { return Handle(fileCreator); }
  Handle editText1() const { return Handle(unixMode); }   // the text to find, or the key
  Handle editText2() const { return Handle(unixOwner); }  // the text to insert, or the value
  // The fields that hold handles in this kind of action, in the order that the archive stores their texts.
  std::vector<BeU32*> TextFields() {
    if (!IsAction()) return {};
    switch (actionKind()) {
      using enum ActionKind;
      case kMessage: return {&fileType, &fileCreator, &finderLocation};
      case kEditText: return {&unixMode, &unixOwner, &finderLocation};
      case kDelete:
      case kMove:
      case kRename:
      case kFind:
      case kMakeAlias:
      case kCopy:
      case kLaunchURL:
      case kDockOrLogin:
      case kNothing:
      case kUnixScript: return {&finderLocation};
      default: return {};
    }
  }

  // Particular kinds of action.
  int16_t messageIconID() const { return finderFlags; }
  int16_t formLayoutID() const { return LowHalf(version); }
  VariableTest variableTest() const { return VariableTest(HighHalf(dataCompLength)); }
  uint8_t editMode() const { return moveVolSelector; }
  uint8_t dockMode() const { return moveVolSelector; }  // 1 the Dock, 2 the login items
  bool addsDockItem() const { return finderFlags == 1; }
  bool hidesLoginItem() const { return uint8_t(locationKind.value()) != 0; }

  Str32 name;
  Str32 secondName;  // an action's new name or variable; at run time, the name of the item found
  BeU32 creationDate;
  BeU32 modificationDate;
  BeI32 installedDirID;
  BeU32 subDiskID;
  BeU32 spare52;
  BeI16 resRefNum;
  BeI16 installedVRefNum;  // 0: not yet
  BeU32 dataCompLength;    // combined: of the whole block
  BeU32 rsrcCompLength;    // combined: the block's expanded length
  BeU32 dataLength;        // in a folder, these four are sums over its contents
  BeU32 rsrcLength;
  BeI32 segmentNumber;
  BeU32 dataOffset;
  BeU32 dataForkOffset;  // within a combined block
  BeU32 rsrcForkOffset;
  BeU32 crc;
  BeOSType fileType;
  BeOSType fileCreator;
  BeU16 finderFlags;
  BeU32 finderLocation;
  BeI16 finderFolder;
  BitField<1, ItemFlag> flags;
  uint8_t spare8f = 0;
  ReplaceFlags replaceFlags;
  uint8_t spare91 = 0;
  RequirementMask gestaltCond;
  BeU32 spare9a;
  Handle actionData;  // for plug-ins alone
  CodeMask codeDuringID;
  CodeMask codeBeforeID;
  CodeMask codeAfterID;
  BitField<2, Criterion> criteriaFlags;
  BeU16 uniqueID;
  BeU16 linkedID;
  BeU16 conditionID;  // 0: none
  BeU32 version;
  ConditionState conditionState = ConditionState::kSucceeded;
  uint8_t isFolder = 0;
  uint8_t depth = 0;
  uint8_t pathResolved = 0;
  BeI16 diskNumber;  // the disk with a plain copy; 0: in the archive
  uint8_t kindOrOptions = 0;
  uint8_t spareC1 = 0;
  LanguageMask languages;
  RegionMask regions;
  BitField<1, ShadowFlag> shadowFlags;
  uint8_t spareD3 = 0;
  PackageMask packageMap;
  uint8_t spareF4[8] = {};
  BeU32 actionParam;
  uint8_t moveVolSelector = 0;
  uint8_t spare101 = 0;
  BeI32 friendlyIndex;  // into `gFriendlyHdl`, or `kNoFriendlyName`
  uint8_t volSelector = 0;
  uint8_t spare107 = 0;
  BeU32 unixMode;
  BeU32 unixOwner;
  BeU32 spare110;
  BigEndian<LocationKind> locationKind;
  Str255 displayName;  // the long name; in an action, a variable's name or value
};
static_assert(sizeof(FileItemRec) == 534 && FixedLayout<FileItemRec>);
static_assert(offsetof(FileItemRec, flags) == 0x8e && offsetof(FileItemRec, packageMap) == 0xd4);

inline bool HasExtraStorage(const FileItemRec& item) { return item.friendlyIndex >= 0; }
inline bool HasFriendlyName(const FileItemRec& item) { return HasExtraStorage(item) && !item.IsAction(); }
