// The settings that the installer's author chose, as its resource file holds them.
#pragma once

#include "archive/file_item.h"

enum class OptionBit {
  kQuitOtherApplications = 0,
  kMergeGivesNewDates = 1,
  kMustScrollReadMe = 2,
  kMustScrollLicense = 4,
  kNoReadMeLanguagePopup = 6,
  kNoLicenseLanguagePopup = 7,
  kUseDestinationSystemIfLocked = 12,
  kKeepSplashUnderParent = 19,  // these four: whatever a parent installer's launch options say
  kKeepLicenseUnderParent = 20,
  kKeepReadMeUnderParent = 21,
  kKeepBillboardsUnderParent = 22,
  kUninstallWithoutAsking = 23,
  kChooserShowsInvisibles = 24,
  kSearchSkipsInvisibles = 27,
  kUnattended = 28,
};

enum class FlowFlag {
  kRestartWording = 0,
  kSinglePackage = 1,  // only one may be checked
  kRegistrationMenu = 3,
  kWriteLog = 5,
  kOfferRegistration = 6,
};

enum class VolumeFlag { kAcceptForeign = 1, kQuitOnlyWording = 4 };
enum class ScreenFlag { kNoEasyCustom = 0, kNoStopButton = 1, kNoFinished = 2 };

enum class PrivilegeFlag {
  kRunPrivileged = 0,
  kRequireAdministrator = 1,
  kStretchSplash = 3,
  kAskAboutRequirements = 4,  // an unmet one is a question, not the end
  kAcceptUFS = 5,
};

enum class CpuRequirement : uint8_t { kNone = 0, kG3, kG4, kG5, kIntel };
enum class SystemFolderTarget : uint8_t { kStartupVolume = 1, kDestinationVolume, kDestinationSystemFolder };
enum class InstallKind : uint8_t { kInstall = 1, kUpdate, kOtherWording };
enum class DestinationMode : uint8_t { kVolumes = 1, kVolumesAndFolder, kNoScreen };
enum class LogLocation : uint8_t { kGivenFolder = 1, kVolumeRoot, kCatalogFolder, kUserLogs };
enum class LogExistsMode : uint8_t { kReplace = 1, kAppend, kNewName };
enum class FormTiming : uint8_t { kAtStartup = 1, kBeforeRun, kAfterRun };

// `defaultInstallChoice` as it is stored. Start-up turns it into the number of a popup item.
constexpr int8_t kEasyChoice = 1;
constexpr int8_t kCustomChoice = 2;

// 'CALL' 1000
struct InstallType {
  bool IsUnattended() const { return optionBits.Has(OptionBit::kUnattended); }
  bool RunsPrivileged() const { return privilegeFlags.Has(PrivilegeFlag::kRunPrivileged); }

  CodeMask installStartCodeMask;
  CodeMask installEndCodeMask;
  CodeMask installButtonCodeMask;
  CodeMask startupCodeMask;
  CodeMask quitCodeMask;
  CodeMask reservedCodeMasks[25];
  BitField<4, OptionBit> optionBits;
  BeU32 reserved1;
  BeU32 reserved2;
  BeU16 minSystemVersion;  // 0x1039 is 10.3.9; 0: any
  uint8_t reserved3 = 0;
  CpuRequirement cpuRequirement = {};
  int8_t defaultInstallChoice = 0;
  BitField<1, FlowFlag> flowFlags;
  SystemFolderTarget systemFolderTarget = {};
  BitField<1, VolumeFlag> volumeFlags;
  InstallKind installKind = {};
  DestinationMode destinationMode = {};
  BitField<4, ScreenFlag> screenFlags;
  Str31 logFileName;
  BeU32 reserved4[47];
  uint8_t reserved5[32] = {};
  BeU16 logFolderID;  // the unique ID of the folder entry for `kCatalogFolder`
  LogLocation logLocation = {};
  BitField<1, PrivilegeFlag> privilegeFlags;
  LogExistsMode logExistsMode = {};
  FormTiming formTiming = {};
  BeI16 formLayoutID;
};
static_assert(sizeof(InstallType) == 406 && offsetof(InstallType, logFileName) == 146);

// 'pBts' 1000
enum class PrefBit {
  kEasyPackageInList = 1,
  kQuitOthersWithoutAsking = 3,
  kHideFileNames = 6,
  kNoReadMe = 7,
  kAlwaysTestRequirements = 8,
  kNoCopyrightLine = 10,  // the sizes stay as the layout has them
  kCreateMovedItemsFolder = 13,
  kListWithItem2 = 14,  // the Custom list leaves item 2 of its screen in view
  kOfferUninstall = 16,
  kNeverSkipFolders = 20,
  kSkipMissingSources = 21,
  kFinderInfoFromSource = 23,
  kSkipMissingCode = 27,
};
using PrefBits = BitField<4, PrefBit>;

extern InstallType gInstallType;
extern PrefBits gPrefBits;
extern uint32_t gMaxSearchableDiskSize;  // an ejectable volume of fewer bytes counts as a floppy

inline bool CheckPrefBit(PrefBit bit) { return gPrefBits.Has(bit); }

// Loads `gPrefBits` and `gInstallType`. Without a settings record the program quits once it has started.
void GetExtraCodeCalls();

// Loads `gMaxSearchableDiskSize` from 'SrDs' 1000.
void LoadMaxSearchableDiskSize();
