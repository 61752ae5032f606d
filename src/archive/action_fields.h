// The values that the fields of an action entry take. `FileItemRec` has an accessor for each.
#pragma once

#include "platform/core/big_endian.h"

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
  kDockOrLogin = 16,
  kTestPermissions = 17,
  kNothing = 18,
  kUnixScript = 19,
};

enum class ActionFlag {
  kCompareNumbers = 0,   // a test of a variable
  kEnclosingFolder = 1,  // act on the folder `levelsUp()` above the match
  kPosixPath = 2,        // a find stores a POSIX path
  kSearchLockedVolumes = 5,
  kTargetIsOtherEntry = 6,  // the item of the entry `otherEntryID()`
  kInvolveUser = 7,
  kFolderMustBeEmpty = 8,
  kNoCatalogSearch = 9,
  kUseChooser = 10,
  kGatherFirst = 11,
  kIncludeAliases = 12,
  kRunOnUninstall = 13,
  kRunOnInstall = 14,
  kReportFailure = 15,
};

enum class Criterion {
  kName = 0,
  kType = 1,
  kCreator = 2,
  kVersion = 3,
  kCreationDate = 4,
  kModificationDate = 5,
  kVersionRange = 6,
  kCreationRange = 7,
  kModificationRange = 8,
  kVersionInclusive = 9,
  kCreationInclusive = 10,
  kModificationInclusive = 11,
  kApplicationsFolder = 15,  // the default location only: no search
};

enum class TargetKind : int16_t { kFile = 1, kFolder = 2, kBundle = 3 };

enum class NameMode : int16_t { kContains = 1, kStartsWith, kEndsWith, kIs, kIsNot };
enum class CodeMode : int16_t { kIs = 1, kIsNot };  // of a type or a creator

// How a version or a date that was found relates to the entry's.
enum class Comparison : int16_t { kEqual = 1, kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kNotEqual };

// How a variable's value relates to the entry's text.
enum class VariableTest : int16_t {
  kContains = 1,
  kBeginsWith,
  kEndsWith,
  kEqual,
  kGreater,
  kGreaterOrEqual,
  kLess,
  kLessOrEqual,
  kNotEqual,
};

// Where an action looks for its targets.
enum class SearchLocation : int16_t {
  kInstallVolume = 1,
  kFirstVolume = 3,
  kInstallFolder = 4,
  kAllVolumes = 5,
  kOwnFolder = 7,  // the folder that the entry stands in
  kCurrentFolder = 8,
  kFirstInstallLocation = 9,  // and up
};
constexpr int kSearchLocationBias = 7;  // taken from a code to give the number of its install location

// Where a move, an alias or a copy goes.
enum class MoveCode : int16_t {
  kNowhere = 0,
  kInstallVolumeRoot = 1,
  kFirstVolumeRoot = 3,
  kGivenVolumeRoot = 4,  // the volume `destinationParam()`
  kOwnVolumeRoot = 5,
  kTrash = 6,
  kMovedItems = 8,
  kRelativePath = 9,
  kCurrentFolder = 10,
  kFirstInstallLocation = 11,  // and up
};
constexpr int kMoveToLocationBias = 9;  // taken from a code to give the number of its install location

// The `installedVRefNum` of an action that found nothing.
constexpr int16_t kNothingFound = 0x7FFF;
