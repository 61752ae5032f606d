// The names of the texts in the string lists. Their wording is in resources/strings.
#pragma once

#include "platform/core/pascal_string.h"

struct Message {
  ResID list;
  int16_t index;  // from 1

  constexpr bool operator==(const Message&) const = default;
};

// The text in the installer's language; empty when its list does not have it.
Str255 GetMessage(Message message);

namespace msg {

// General texts
constexpr Message kSelectionSizeCaption{1000, 2};
constexpr Message kFreeSpaceCaption{1000, 3};
constexpr Message kEasyInstallIntro{1000, 4};
constexpr Message kReadMeFileName{1000, 5};
constexpr Message kUnitKilobytes{1000, 7};
constexpr Message kUnitMegabytes{1000, 8};
constexpr Message kUnitGigabytes{1000, 9};
constexpr Message kAndMore{1000, 11};
constexpr Message kAvailableSuffix{1000, 12};
constexpr Message kPackageSizeLabel{1000, 16};
constexpr Message kPackageInfoLabel{1000, 17};
constexpr Message kDefaultPackageDescription{1000, 18};
constexpr Message kNoPackageInfo{1000, 19};
constexpr Message kLeftQuote{1000, 22};
constexpr Message kRightQuote{1000, 23};
constexpr Message kRemoveButton{1000, 24};
constexpr Message kInstallButton{1000, 25};
constexpr Message kEasyRemoveIntro{1000, 26};
constexpr Message kOver4GB{1000, 31};
constexpr Message kFreeSuffix{1000, 32};
constexpr Message kLicenseFileName{1000, 33};
constexpr Message kUpdateButton{1000, 35};
constexpr Message kEasyUpdateIntro{1000, 37};
constexpr Message kBullet{1000, 39};
constexpr Message kChooseFolderTitle{1000, 40};
constexpr Message kChooseFileTitle{1000, 41};
constexpr Message kInstallOnDisk{1000, 42};
constexpr Message kInstallFolderOnDisk{1000, 43};
constexpr Message kInstallInFolder{1000, 44};
constexpr Message kInstallFolderInFolder{1000, 45};
constexpr Message kUpdateInFolder{1000, 46};
constexpr Message kRemoveFromDisk{1000, 47};
constexpr Message kUninstall{1000, 48};
constexpr Message kUninstallIntro{1000, 49};
constexpr Message kUninstallFromDisk{1000, 50};
constexpr Message kUpdateOnDisk{1000, 52};
constexpr Message kRemoveFromFolder{1000, 53};
constexpr Message kEasyRemove{1000, 54};
constexpr Message kCustomRemove{1000, 55};
constexpr Message kFinishing{1000, 56};
constexpr Message kNoneRow{1000, 57};
constexpr Message kKeepWholeDiskQuestion{1000, 58};
constexpr Message kAliasNamePattern{1000, 59};

// Processors that an installer may require
constexpr Message kProcessorG3{1001, 1};
constexpr Message kProcessorG4{1001, 2};
constexpr Message kProcessorG5{1001, 3};
constexpr Message kProcessorIntel{1001, 4};

// Failures of the install run
constexpr Message kCannotOpenSegment{1008, 2};
constexpr Message kCannotReadSegmentHeader{1008, 3};
constexpr Message kCannotReadSegment{1008, 4};
constexpr Message kCannotCreateFile{1008, 5};
constexpr Message kCannotOpenFile{1008, 6};
constexpr Message kWrongSegment{1008, 7};
constexpr Message kCannotCreateFolder{1008, 9};
constexpr Message kFileDamaged{1008, 16};
constexpr Message kCannotInstallFile{1008, 17};
constexpr Message kDiskError{1008, 22};
constexpr Message kDiskFullWhileWriting{1008, 23};

// Alerts
constexpr Message kCannotStart{1009, 1};
constexpr Message kNotEnoughMemory{1009, 2};
constexpr Message kSystemTooOldForInstaller{1009, 4};
constexpr Message kArchiveUnreadable{1009, 5};
constexpr Message kCannotSaveDocument{1009, 6};
constexpr Message kDiskLocked{1009, 7};
constexpr Message kNothingToInstall{1009, 8};
constexpr Message kNothingToUpdate{1009, 9};
constexpr Message kApplicationDidNotQuit{1009, 11};
constexpr Message kOnlyOnePackage{1009, 12};
constexpr Message kQuitAndRestartToInstall{1009, 13};
constexpr Message kSystemDiskTooFull{1009, 15};
constexpr Message kDiskLockedWarning{1009, 16};
constexpr Message kDiskTooFullChooseAnother{1009, 17};
constexpr Message kNoSystemFolder{1009, 20};
constexpr Message kDiskNotSupported{1009, 21};
constexpr Message kCannotRestart{1009, 22};
constexpr Message kUninstallIncomplete{1009, 23};
constexpr Message kUninstallComplete{1009, 24};
constexpr Message kInstallationNotFound{1009, 25};
constexpr Message kQuitToInstall{1009, 26};
constexpr Message kNothingToRemove{1009, 29};
constexpr Message kRemoveFailed{1009, 30};
constexpr Message kQuitAndRestartToRemove{1009, 31};
constexpr Message kQuitToRemove{1009, 35};
constexpr Message kManualSelectionTooLarge{1009, 37};
constexpr Message kCannotPrint{1009, 39};
constexpr Message kDiskTooFull{1009, 41};
constexpr Message kCannotCopyInstaller{1009, 42};
constexpr Message kRunFailed{1009, 43};
constexpr Message kRunStopped{1009, 44};
constexpr Message kTargetNotFound{1009, 45};
constexpr Message kDiskGone{1009, 50};
constexpr Message kNoDisplay{1009, 55};

// States of the progress screen, at most 31 bytes each
constexpr Message kStateSearching{1010, 5};
constexpr Message kStateInstalling{1010, 8};
constexpr Message kStateUpdating{1010, 11};
constexpr Message kStateRemoving{1010, 12};
constexpr Message kStateDeleting{1010, 13};
constexpr Message kStateMoving{1010, 14};
constexpr Message kStateCopying{1010, 15};
constexpr Message kItemsRemaining{1010, 16};
constexpr Message kUninstalling{1010, 17};
constexpr Message kPreparing{1010, 18};

// Requirements that are not met
constexpr Message kSystemTooOld{1011, 1};
constexpr Message kWrongProcessor{1011, 3};
constexpr Message kNoAdministratorRights{1011, 5};

// Labels of the install log
constexpr Message kLogStarted{1013, 1};
constexpr Message kLogFinished{1013, 2};
constexpr Message kLogDiscarded{1013, 3};
constexpr Message kLogFirstFolder{1013, 4};
constexpr Message kLogFileInstalled{1013, 5};
constexpr Message kLogDisk{1013, 6};
constexpr Message kLogResourceRemoved{1013, 8};
constexpr Message kLogResourceAdded{1013, 9};
constexpr Message kLogKind{1013, 11};
constexpr Message kLogEasyInstall{1013, 12};
constexpr Message kLogCustomInstall{1013, 13};
constexpr Message kLogPackages{1013, 14};
constexpr Message kLogFolderCreated{1013, 15};
constexpr Message kLogUninstall{1013, 16};
constexpr Message kLogRemoved{1013, 17};
constexpr Message kLogNotRemoved{1013, 18};
constexpr Message kLogFileUpdated{1013, 19};
constexpr Message kLogUpdateFailed{1013, 25};

// Descriptions of error codes
constexpr ResID kErrorDescriptionList = 1014;
constexpr Message kErrorDiskFull{1014, 1};
constexpr Message kErrorNoSuchDisk{1014, 2};
constexpr Message kErrorBadName{1014, 3};
constexpr Message kErrorEndOfFile{1014, 4};
constexpr Message kErrorNotFound{1014, 5};
constexpr Message kErrorFileLocked{1014, 6};
constexpr Message kErrorDiskLocked{1014, 7};
constexpr Message kErrorBusy{1014, 8};
constexpr Message kErrorDuplicateName{1014, 9};
constexpr Message kErrorNoMemory{1014, 10};
constexpr Message kErrorAddResource{1014, 11};
constexpr Message kErrorAccessDenied{1014, 12};
constexpr Message kErrorServerGone{1014, 13};
constexpr Message kErrorInputOutput{1014, 14};
constexpr Message kErrorNetworkSetUp{1014, 15};
constexpr Message kErrorConnectionLost{1014, 16};
constexpr Message kErrorTimedOut{1014, 17};

// Replace questions: the question, then the titles of the button that declines and the one that agrees
constexpr Message kAskReplaceNotOlder{1015, 1};
constexpr Message kAskReplaceNotNewer{1015, 4};
constexpr Message kAskReplaceSame{1015, 7};
constexpr Message kAskReplaceExisting{1015, 10};
constexpr Message kAskInstallMissing{1015, 13};
constexpr Message kAskReplaceFileWithFolder{1015, 16};
constexpr Message kAskReplaceFolderWithFile{1015, 19};
constexpr Message kAskReplaceNewer{1015, 22};
constexpr Message kAskReplaceOlder{1015, 25};

// Ends of an install: each message is followed by the titles of its three buttons
constexpr ResID kFinishedInstallList = 1016;

// The same for an installer that removes software
constexpr ResID kFinishedRemoveList = 1017;

// Buttons of an action's confirmation
constexpr Message kConfirmOK{1018, 1};
constexpr Message kConfirmCancel{1018, 2};

// Headings of the screens
constexpr ResID kHeadingList = 1020;

// Labels of the steps, at the same indexes as the headings
constexpr ResID kStepLabelList = 1021;

// End of an install that had nothing to do
constexpr Message kNothingInstalled{1022, 1};

// Prompts of the folder chooser
constexpr Message kPromptInstall{1080, 2};
constexpr Message kPromptSearch{1080, 3};
constexpr Message kPromptMove{1080, 4};
constexpr Message kPromptCopy{1080, 5};
constexpr Message kPromptAlias{1080, 6};
constexpr Message kPromptSegment{1080, 7};

// Registration
constexpr Message kRequiredFieldEmpty{3010, 1};
constexpr Message kRegistrationFailed{3010, 2};
constexpr Message kRegistrationSent{3010, 4};
constexpr Message kRegistrationSubject{3010, 5};
constexpr Message kFieldSeparator{3010, 7};
constexpr Message kFieldOn{3010, 8};
constexpr Message kFieldOff{3010, 9};
constexpr Message kRegisterCommand{3010, 10};
constexpr Message kRegistrationServer{3011, 1};  // a setting: "host" or "host:port"

// Failures of an update
constexpr Message kUpdateFailed{11500, 2};

// Supplied by a product, not by the stock file: the name of the folder that it installs
constexpr Message kInstallFolderName{10000, 1};

}  // namespace msg
