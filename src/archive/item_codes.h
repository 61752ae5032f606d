// The flag bits and codes of a catalog entry. Bits are numbered from the top of the first byte.
#pragma once

#include "platform/core/big_endian.h"

enum class ItemFlag {
  kEasy = 0,       // belongs to the Easy install, and suits this machine, language and region
  kCreated = 1,    // the folder is on disk in this run
  kDone = 2,       // handled, or not to be installed in this run
  kCombined = 3,   // a file: compressed in one block with others
  kActionRan = 3,  // an action
  kAction = 4,
  kInstalled = 5,  // a file or folder
  kSucceeded = 5,  // an action
  kOpenAfterInstall = 6,
  kStored = 7,  // not compressed
};

enum class FileOption {
  kRestart = 5,           // a file: installing it asks for a restart
  kFolderNotCreated = 5,  // a folder: what it holds goes into the folder around it
  kUninstall = 6,         // an uninstall removes it
  kUpdateMustSucceed = 6,
  kLock = 7,
};

enum class ShadowFlag {
  kShadow = 0,  // extracted once into the temporary folder, and copied from there
  kLinked = 1,  // a copy of the entry `shadowSourceID()`
  kCounted = 3,
  kInShadowFolder = 4,
  kNotLocalized = 7,
};

// When an item that is already there gives way. "Newer" is said of the item being installed.
enum class ReplaceMode {
  kIfNewer = 0,
  kIfNewerOrSame = 1,
  kIfOlderOrSame = 2,
  kIfOlder = 3,
  kIfDifferent = 4,
  kOnlyIfExists = 5,  // and newer
  kAlways = 6,
  kNever = 7,
  kAsk = 8,
};

enum class ReplaceBasis { kModificationDate = 0, kCreationDate = 1, kVersion = 2 };

struct ReplaceFlags {
  static constexpr uint8_t kAskWhenKept = 0x40;
  static constexpr uint8_t kKeepOldItem = 0x80;

  ReplaceMode mode() const { return ReplaceMode(bits & 0x0F); }
  ReplaceBasis basis() const { return ReplaceBasis((bits >> 4 & 3) % 3); }
  bool asksWhenKept() const { return bits & kAskWhenKept; }
  bool keepsOldItem() const { return bits & kKeepOldItem; }  // under a new name

  uint8_t bits = 0;
};

// Any other value is the number of an install location.
enum class LocationKind : int16_t {
  kInstallFolder = 1,
  kMerge = 3,  // into the item of the entry `linkedID`
  kAskUser = 6,
  kLinkedFolder = 7,  // beside the item of the entry `linkedID`
  kFirstVolume = 8,
};

enum class ActionKind : uint8_t {
  kDelete = 1,
  kMove = 2,
  kRename = 3,
  kFind = 4,
  kMakeAlias = 5,
  kMessage = 6,
  kCopy = 7,
  kForm = 8,
  kSetVariable = 9,
  kTestVariable = 10,
  kGoTo = 11,
  kStop = 12,
  kSubLaunch = 13,
  kLaunchURL = 14,
  kEditText = 15,
  kDockOrLoginItem = 16,
  kTestPermissions = 17,
  kNothing = 18,
  kUnixScript = 19,
};

enum class ActionFlag {
  kCompareAsNumbers = 0,
  kEnclosingFolder = 1,  // act on the folder `levelsUp()` above what was found
  kPosixPath = 2,
  kSearchLockedVolumes = 5,
  kTargetIsLinkedEntry = 6,
  kInvolveUser = 7,
  kFolderMustBeEmpty = 8,
  kNoCatalogSearch = 9,
  kUseChooser = 10,
  kCollectFirst = 11,
  kIncludeAliases = 12,
  kDuringUninstall = 13,
  kDuringInstall = 14,
  kReportFailure = 15,
};
using ActionFlags = BitField<2, ActionFlag>;

enum class Criterion {
  kName = 0,
  kType = 1,
  kCreator = 2,
  kVersion = 3,
  kCreationDate = 4,
  kModificationDate = 5,
  kVersionRange = 6,
  kCreationDateRange = 7,
  kModificationDateRange = 8,
  kVersionRangeInclusive = 9,
  kCreationDateRangeInclusive = 10,
  kModificationDateRangeInclusive = 11,
  kStandardLocation = 15,  // the default location only: no search, but the Applications folder
};

enum class TargetKind : int16_t { kFile = 1, kFolder = 2, kBundle = 3 };
enum class NameMode { kContains = 1, kStartsWith = 2, kEndsWith = 3, kIs = 4, kIsNot = 5 };
enum class CodeMode { kIs = 1, kIsNot = 2 };
// Of a date or a version: what was found against what the entry holds.
enum class Comparison {
  kEqual = 1,
  kLess = 2,
  kLessOrEqual = 3,
  kGreater = 4,
  kGreaterOrEqual = 5,
  kNotEqual = 6
};

enum class VariableTest {
  kContains = 1,
  kBeginsWith = 2,
  kEndsWith = 3,
  kEqual = 4,
  kGreater = 5,
  kGreaterOrEqual = 6,
  kLess = 7,
  kLessOrEqual = 8,
  kNotEqual = 9,
};

enum class SearchLocation : int16_t {
  kInstallVolume = 1,
  kFirstVolume = 3,
  kInstallFolder = 4,
  kAllVolumes = 5,
  kOwnFolder = 7,  // the folder that the entry stands in
  kCurrentFolder = 8,
  kFirstInstallLocation = 9,  // and up: install location number (value - 7)
};

enum class MoveToCode : int16_t {
  kNone = 0,
  kInstallVolume = 1,
  kFirstVolume = 3,
  kGivenVolume = 4,
  kItemsOwnVolume = 5,
  kTrash = 6,
  kMovedItemsFolder = 8,
  kRelativePath = 9,
  kCurrentFolder = 10,
  kFirstInstallLocation = 11,  // and up: install location number (value - 9)
};

using RequirementMask = BitField<8>;  // over gGestaltList; see requirements.h
using LanguageMask = BitField<8>;
using RegionMask = BitField<8>;
using CodeMask = BitField<4>;      // over gCodes
using PackageMask = BitField<32>;  // by package number
