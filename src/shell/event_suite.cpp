#include "shell/event_suite.h"

#include <algorithm>

#include "actions/sub_installers.h"
#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "install/segments.h"
#include "platform/core/byte_stream.h"
#include "platform/core/gestalt.h"
#include "platform/core/scope_exit.h"
#include "platform/core/text_utils.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/system/volume_events.h"
#include "screens/candidate_volumes.h"
#include "screens/destination.h"
#include "screens/easy_items.h"
#include "screens/easy_screen.h"
#include "screens/install_button.h"
#include "screens/package_checks.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "shell/external_code.h"
#include "shell/main_loop.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"

LaunchOptions gSublaunchExtra;
ProcessSerialNumber gCallerPSN = kNoProcess;
bool gUSBInstaller = false;
bool gIsSubInstaller = false;
bool gAScriptInstall = false;
bool gScriptHasSpoken = false;
bool gWasPassedInstallLoc = false;
bool gReceivedAbortEvent = false;
bool gUserQuit = false;
VRefNum gNewVol = 0;

namespace {

constexpr OSErr nsDrvErr = -56;

bool gAutoInstallAEvent = false;  // start-up is looking at a parent's install event

Result<std::string> DirectText(const AppleEvent& event) {
  Result<std::string> text = event.GetText(keyDirectObject);
  if (text && text->size() > Str255::capacity()) return Failure(errAEEventNotHandled);
  return text;
}

// ---- Choosing

OSErr ISEasyCustom(const AppleEvent& event) {
  const Result<std::string> text = DirectText(event);
  if (!text) return text.error();
  const std::string word = UpperString(*text);
  if (word != "EASY" && word != "CUSTOM") return errAEEventNotHandled;

  const int choice = word == "EASY" ? kEasyChoice : kCustomChoice;
  if (choice == CurrentInstallChoice()) return noErr;
  SelectInstallChoice(choice);
  RedrawSelectionSize();
  return noErr;
}

OSErr ISSelectPack(const AppleEvent& event) {
  const Result<std::string> name = DirectText(event);
  if (!name) return name.error();
  const auto package = std::ranges::find_if(gPackages, [&](const PackageRec& candidate) {
    return EqualString(candidate.name, *name, TextMatch::kIgnoreCaseAndMarks);
  });
  if (package == gPackages.end()) return errAEEventNotHandled;

  const CheckState state = event.eventID == kSelectPackageEvent ? CheckState::kOn : CheckState::kOff;
  ChangeOnePackage(static_cast<int>(package - gPackages.begin()), state);
  RedrawSelectionSize();
  if (gHasPackageXCod) CheckCodeResource(CodeMessage::kPackagesChanged);
  DrawCustomInstallItems(gEasyDialog, kEasyContentItem);
  return noErr;
}

// A text is the name of a volume, or a path that begins with one: "Disk:Folder".
Result<FSSpec> ItemNamedBy(const AppleEvent& event) {
  if (const Result<FSSpec> item = event.GetFSSpec(keyDirectObject)) return item;
  const Result<std::string> path = DirectText(event);
  if (!path) return path.failure();
  if (path->empty() || path->starts_with(':')) return Failure(nsvErr);
  return FSMakeFSSpec(ChosenDestination(), path->find(':') == std::string::npos ? *path + ':' : *path);
}

OSErr ISSelectDrive(const AppleEvent& event) {
  const Result<FSSpec> item = ItemNamedBy(event);
  const Result<CatInfo> info = item ? PBGetCatInfoSync(*item) : item.failure();
  if (!info) return info.error();
  const FolderID folder = info->isFolder ? info->folder() : info->spec.parent();
  const VolumeRec* volume = FindCandidateVolume(folder.vRefNum);
  if (!volume) return nsDrvErr;

  gDestKind = folder.dirID <= fsRtDirID ? DestKind::kVolumeRoot : DestKind::kFolder;
  gReply = {volume->vRefNum, volume->volName};
  gDirID = folder.dirID;
  return ChangedDestination(EasyRedraw::kYes);
}

OSErr ISUpdateDriveList(const AppleEvent& /*event*/) {
  GatherVolumes(GatherPass::kAgainAndRedraw);
  const PortKeeper port;
  EDInstallButton();
  return noErr;
}

// ---- Installing

void TakeSublaunchText(const AppleEvent& event) {
  const std::string text = event.GetText(kSublaunchTextKey).value_or({});
  if (text.empty()) return;
  DisposeHandle(std::exchange(gPBExtern.sublaunchText, NewHandle(AsBytes(text))));
  gPBExtern.sublaunchTextLength = text.size();
}

OSErr TakeInstallLocation(const AppleEvent& event) {
  const Result<FSSpec> place = event.GetFSSpec(kInstallLocationKey);
  if (!place) return noErr;
  gWasPassedInstallLoc = true;
  if (OSErr err = PBGetCatInfoSync(place->parent()).error()) return err;
  gReply.vRefNum = place->vRefNum;
  gDirID = place->parID;
  return ChangedDestination(IsWindowVisible(gEasyDialog) ? EasyRedraw::kYes : EasyRedraw::kNo);
}

void TakeLaunchOptions(std::string_view options, ProcessSerialNumber parent) {
  gLaunchedFromFinder = true;
  gSublaunchExtra = RecordFrom<LaunchOptions>(AsBytes(options));
  gUSBInstaller = gSublaunchExtra.launchFlags.Has(LaunchFlag::kReport);
  gIsSubInstaller = gAutoInstallAEvent;
  if (gAutoInstallAEvent && gCallerPSN == kNoProcess && GetProcessInformation(parent)) gCallerPSN = parent;
}

// Once this install is over the installer is the user's again, whoever drove it before.
OSErr InstallNow() {
  gAScriptInstall = true;
  const bool noScreenYet = std::exchange(gShowEasyDialog, false);
  PressInstallUnasked();
  gAScriptInstall = false;
  // An install that was refused must not leave the program running without a window.
  gShowEasyDialog = noScreenYet && !GetCurrentScreen();
  return gInstallerStatus != noErr ? gInstallerStatus : gErr;
}

// Without a direct text the request is to install at once, as it stands.
OSErr ISDoInstall(const AppleEvent& event) {
  const bool isFromParent = event.eventID == kAutoInstallEvent;
  const Result<std::string> options = event.GetText(keyDirectObject);
  // A parent's text shorter than its options would have them read from past its end.
  if (options &&
      (options->size() > Str255::capacity() || (isFromParent && options->size() < sizeof(LaunchOptions)))) {
    return errAEEventNotHandled;
  }
  // At start-up it would install before the screens that the run drives are made.
  if (!options && gAutoInstallAEvent) return errAEEventNotHandled;

  gInstallerStatus = noErr;
  if (options) {
    TakeSublaunchText(event);
    gInstallerStatus = TakeInstallLocation(event);
    if (gInstallerStatus != noErr) return gInstallerStatus;
  }
  if (!isFromParent) return InstallNow();

  if (options) TakeLaunchOptions(*options, event.sender);
  if (gAutoInstallAEvent) return noErr;
  const OSErr result = InstallNow();
  gDoRestart = false;  // that is the parent's to decide
  gNeedRestart = false;
  return result;
}

// ---- Stopping, and a child's reports

OSErr MyHandleOpen(const AppleEvent& /*event*/) { return noErr; }

OSErr MyHandleQuit(const AppleEvent& /*event*/) {
  (GetCurrentScreen() == gProgressDialog ? gUserQuit : gDoneFlag) = true;
  return noErr;
}

OSErr ISAbortHandler(const AppleEvent& event) {
  if (event.GetShort(keyDirectObject)) gReceivedAbortEvent = true;
  return noErr;
}

OSErr ISFinishedHandler(const AppleEvent& event) {
  return NoteChildFinished(event.sender, event.GetShort(keyDirectObject).value_or(noErr));
}

OSErr ISProgressHandler(const AppleEvent& event) {
  const Result<int16_t> percent = event.GetShort(keyDirectObject);
  return percent ? NoteChildProgress(event.sender, *percent) : noErr;  // a report without a figure shows none
}

// ---- Start-up

// A run serves events as it goes, and so does the answer that the Install button waits for before one. What
// is installed, and where, must not change under either, and a second install must not start inside.
enum class DuringRun { kAccept, kRefuse };

struct SuiteEvent {
  OSType eventClass;
  OSType eventID;
  OSErr (*handler)(const AppleEvent&);
  DuringRun duringRun;
};

constexpr SuiteEvent kSuiteEvents[] = {
    {kCoreEventClass, kAEOpenApplication, MyHandleOpen, DuringRun::kAccept},
    {kCoreEventClass, kAEQuitApplication, MyHandleQuit, DuringRun::kAccept},
    {kInstallerSuite, kEasyCustomEvent, ISEasyCustom, DuringRun::kRefuse},
    {kInstallerSuite, kSelectPackageEvent, ISSelectPack, DuringRun::kRefuse},
    {kInstallerSuite, kDeselectPackageEvent, ISSelectPack, DuringRun::kRefuse},
    {kInstallerSuite, kSelectDriveEvent, ISSelectDrive, DuringRun::kRefuse},
    {kInstallerSuite, kUpdateDrivesEvent, ISUpdateDriveList, DuringRun::kRefuse},
    {kInstallerSuite, kInstallEvent, ISDoInstall, DuringRun::kRefuse},
    {kInstallerSuite, kAutoInstallEvent, ISDoInstall, DuringRun::kRefuse},
    {kInstallerSuite, kAbortEvent, ISAbortHandler, DuringRun::kAccept},
    {kInstallerSuite, kFinishedEvent, ISFinishedHandler, DuringRun::kAccept},
    {kInstallerSuite, kProgressEvent, ISProgressHandler, DuringRun::kAccept},
};

bool PassesBetweenInstallers(OSType eventID) {
  return eventID == kAutoInstallEvent || eventID == kAbortEvent || eventID == kFinishedEvent ||
         eventID == kProgressEvent;
}

void DoInsertionHandler(VRefNum volume) {
  gNewVol = volume;
  gNeedGatherVolumes = true;
}

void DoUnmountHandler() { gNeedGatherVolumes = true; }

void InstallHandlers() {
  for (const SuiteEvent& entry : kSuiteEvents) {
    AEInstallEventHandler(entry.eventClass, entry.eventID, [&entry](const AppleEvent& event, AppleEvent&) {
      if (!PassesBetweenInstallers(entry.eventID)) gScriptHasSpoken = true;
      return entry.duringRun == DuringRun::kRefuse && InstallIsUnderway() ? fBsyErr : entry.handler(event);
    });
  }
  InstallVolumeHandlers(DoInsertionHandler, DoUnmountHandler);
}

// A sender that is slow to speak has its request in the queue after a few looks.
void GiveSenderTime() {
  constexpr Ticks kSenderTicks = 10;
  constexpr int kLooks = 3;
  EventRecord event;
  for (int look = 0; look < kLooks; ++look) WaitNextEvent(mDownMask | keyDownMask, event, kSenderTicks);
}

// Only the first request that waits is looked at: another of the suite's ahead of it keeps it for later.
// True when one was taken, even if it was refused: a parent has spoken, and the run is its.
bool FindQuennelbryEvent() {
  const std::optional<AEEventKind> first = AEFirstWaitingEvent();
  if (!first) return false;
  if (first->eventClass == kInstallerSuite && first->eventID != kAutoInstallEvent) return false;
  const ScopedValue atStartup(gAutoInstallAEvent, true);
  if (first->eventClass != kInstallerSuite) GiveSenderTime();
  return AEProcessWaitingEvent(kInstallerSuite, kAutoInstallEvent);
}

// True when the settings insist on something that the parent left out.
bool KeepAgainstParent(LaunchScreen screen, OptionBit insistence) {
  if (gSublaunchExtra.Has(screen) || !gInstallType.optionBits.Has(insistence)) return false;
  gSublaunchExtra.screenFlags.Set(screen);
  return true;
}

// True when that brings back a screen.
bool OverruleParent() {
  const bool splash = KeepAgainstParent(LaunchScreen::kSplash, OptionBit::kKeepSplashUnderParent);
  const bool readMe = KeepAgainstParent(LaunchScreen::kReadMe, OptionBit::kKeepReadMeUnderParent);
  const bool license = KeepAgainstParent(LaunchScreen::kLicense, OptionBit::kKeepLicenseUnderParent);
  KeepAgainstParent(LaunchScreen::kBillboards, OptionBit::kKeepBillboardsUnderParent);
  return splash || readMe || license;
}

void MergeLaunchOptions() {
  // A child that reports to its parent keeps its own say over its ReadMe.
  bool keptScreen = false;
  if (!gUSBInstaller) {
    keptScreen = OverruleParent();
    if (!gSublaunchExtra.Has(LaunchScreen::kReadMe)) gPrefBits.Set(PrefBit::kNoReadMe);
  }
  const auto& flow = gSublaunchExtra.flowFlags;
  if (flow.Has(LaunchFlow::kNoEasyCustom)) gInstallType.screenFlags.Set(ScreenFlag::kNoEasyCustom);
  if (flow.Has(LaunchFlow::kNoStopButton)) gInstallType.screenFlags.Set(ScreenFlag::kNoStopButton);
  if (flow.Has(LaunchFlow::kNoFinished)) gInstallType.screenFlags.Set(ScreenFlag::kNoFinished);
  if (flow.Has(LaunchFlow::kNoEasyCustom) && !keptScreen) {
    gInstallType.destinationMode = DestinationMode::kNoScreen;
    gAutoStartInstall = true;
  }
  if (gSublaunchExtra.packageMask.Any()) {
    gInstallType.defaultInstallChoice = kCustomChoice;
    gPBExtern.installChoice = kCustomChoice;
  }
  gAScriptInstall = true;
}

}  // namespace

void Check4AppleEvents() {
  if (GestaltHas(gestaltAppleEventsAttr, gestaltAppleEventsPresentMask)) InstallHandlers();
  if (FindQuennelbryEvent()) MergeLaunchOptions();
}
