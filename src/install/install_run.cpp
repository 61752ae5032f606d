#include "install/install_run.h"

#include "actions/dock_items.h"
#include "actions/finishing.h"
#include "actions/quit_applications.h"
#include "actions/uninstall.h"
#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "archive/install_locations.h"
#include "archive/selection_size.h"
#include "common/alerts.h"
#include "common/dialog_utils.h"
#include "install/catalog_walk.h"
#include "install/extraction.h"
#include "install/install_folder_rules.h"
#include "install/long_names.h"
#include "install/moved_items.h"
#include "install/pre_run.h"
#include "install/progress_accounting.h"
#include "install/replace_rules.h"
#include "install/replaced_packages.h"
#include "install/rollback.h"
#include "install/run_ending.h"
#include "install/run_flags.h"
#include "install/segments.h"
#include "install/shadow_files.h"
#include "install/stop_polling.h"
#include "platform/core/clock.h"
#include "platform/files/folders.h"
#include "platform/files/volumes.h"
#include "registration/registration.h"
#include "screens/billboard_cache.h"
#include "screens/billboard_display.h"
#include "screens/billboards.h"
#include "screens/destination.h"
#include "screens/finished_screen.h"
#include "screens/manual_selection.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "shell/event_suite.h"
#include "shell/external_code.h"
#include "shell/install_log.h"
#include "shell/main_loop.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"

namespace {

constexpr Ticks kTimeToSeeZero = 60;
constexpr uint32_t kFirstSystemWithLiveDock = 0x100400;  // an earlier Dock must be restarted to see a change

bool gRunning = false;
bool gEndLeftToExternalCode = false;  // the code told of the end has taken over showing it

void OfferRegistration(FormTiming now) {
  if (!gInstallType.flowFlags.Has(FlowFlag::kOfferRegistration) || !HasRegistrationDestinations() ||
      gIsUnInstall || gInstallType.formTiming != now) {
    return;
  }
  if (const ResID form = GetFormLayout(gInstallType.formLayoutID).value_or(0)) {
    DisplayInstallerRegistration(form);
  }
}

void ClearStopRequests() {
  gAbortErr = noErr;
  gReceivedAbortEvent = false;
  gPBExtern.ClearStopRequest();
}

void StartAfresh(int choice) {
  ResetRunState();
  gEasyInstall = choice == gEasyItem || gIsUnInstall;
  gEasyOrChkGestalt = gEasyInstall || CheckPrefBit(PrefBit::kAlwaysTestRequirements) || CustomItemSelected();
  gDoCancel = gPositionRootItems = gReplaceAll = gInstalledaFile = gInstalledRestartItem = gDoRestart = false;
  gDoAskRestart = true;
  gManualSelectSize = gManualSelectLength = gManualSelectedFiles = gUserVRefNum = 0;
  gNextTime = TickCount() + gNextCheckTicks;
  gPBExtern.progressPercent = gPBExtern.filesLeft = 0;
  gPBExtern.fileItemCount = gnFiles;
}

// Settles every place that entries may go to.
Result<RunNeeds> FindPlaces() {
  const Result<RunNeeds> needs = CheckRestartFlags();
  if (!needs) return needs;
  gPatchLongFileNames = CheckLongFileNamePatch(needs->systemVolume);
  gPreProcessInstLocHdl = ProcessInstallLocations();
  if (gDoCancel) return Failure(kUserStopped);

  const Result<FolderID> system = FindFolder(needs->systemVolume, kSystemFolderType, kDontCreateFolder);
  if (!system) return system.failure();
  gSystemFolder = *system;
  if (CheckPrefBit(PrefBit::kCreateMovedItemsFolder)) static_cast<void>(CreateMovedFolder());

  if (OSErr err = CheckCodeResource(gInstallType.installStartCodeMask, CodeMessage::kRunStarts)) {
    return Failure(err);
  }
  CheckMagicFolder();
  return needs;
}

OSErr Uninstall(DirID chosenDirID) {
  CheckForDupeFolder();
  if (!DoRemoveItems(chosenDirID)) {
    ShowPreviousScreen();
    return kUserStopped;
  }
  const OSErr result = gInstallerStatus;
  const OSErr kept = KeepChanges();  // however it ended: an uninstall is never rolled back
  return result != noErr ? result : kept;
}

// What the run has done before its walk, the product's own folder and the log, stays when it ends there, but
// for a cancelled question about quitting other applications, which takes them back.
OSErr EndBeforeTheWalk(OSErr err) {
  // An item moved aside to make way for that folder would be lost if the folder stayed: it comes back, and
  // the folder goes, as after a failure.
  if (!VolumesWithMovedItems().empty()) return err;
  LeaveLogFile();
  CommitRun();
  return err;
}

OSErr QuitOtherApplications() {
  if (!gInstallType.optionBits.Has(OptionBit::kQuitOtherApplications)) return noErr;
  const QuitAnswer answer = AskUserRestart();
  if (answer == QuitAnswer::kCancel) {
    TakeBackChanges(TakeBack::kEverything);
    return kUserStopped;
  }
  if (gAScriptInstall || answer == QuitAnswer::kLeaveThemRunning) return noErr;

  SetCurrentScreen(gProgressDialog);
  if (!KillProcesses(RefusalReport::kTellUser)) return fBsyErr;
  gDidShutDownApps = true;
  return noErr;
}

OSErr AskLastQuestions(const RunNeeds& needs) {
  if (!ShowListPacks()) {
    ResetPackages();
    return kUserStopped;
  }
  if (OSErr err = needs.systemFolderItems ? CheckExtraDiskSpace() : noErr) return err;
  ResetBillboards();
  return QuitOtherApplications();
}

OSErr ShowProgressScreen() {
  if (!gUSBInstaller && GetCurrentScreen() != gProgressDialog) SetCurrentScreen(gProgressDialog);
  SetProgressPict(GetFirstBillboardPict());
  if (gBBHdrRec.useCache && CreateBillboardMovieCache() == kUserStopped) return kUserStopped;
  if (gFirstBillboardID != 0) SetProgressPict(gFirstBillboardID);
  ForceProgressUpdate();
  return noErr;
}

void ShowProgressComplete() {
  CompleteProgress();
  if (std::exchange(gFileInstallCount, 0) == 0) return;
  SetProgressnFiles(0);
  Delay(kTimeToSeeZero);
}

OSErr InstallAndKeep() {
  if (gDestKind == DestKind::kFolder) CheckForDupeFolder();
  if (OSErr err = ShowProgressScreen()) return err;
  if (OSErr err = InstallSelectedEntries()) return err;
  if (gAbortErr != noErr) return gAbortErr;  // an action that ignores its failures may have met the stop
  ShowProgressComplete();
  return KeepChanges();
}

// Whether external code lets the user see the result. Code that objects shows it in its own way, and the
// screen stays as it is.
bool TellExternalCodeOfEnd() {
  const bool shown = CheckCodeResource(gInstallType.installEndCodeMask, CodeMessage::kRunEnds) == noErr;
  gEndLeftToExternalCode = !shown;
  return shown;
}

void EndInSuccess(const RunNeeds& needs) {
  const bool installed = gInstalledaFile || gInstallType.installKind == InstallKind::kOtherWording;
  if (installed) FixExistingFolders();
  // Only now: a run that fails, or installs nothing, leaves nothing behind that a restart would be for.
  if (installed && (needs.restart || gInstalledRestartItem)) gNeedRestart = true;
  OpenInstalledFolders();
  ResetPackages();
  OfferRegistration(FormTiming::kAfterRun);
  if (TellExternalCodeOfEnd()) {
    RestartMessage(installed ? InstallOutcome::kInstalled : InstallOutcome::kNothingInstalled);
  }
}

void EndInFailure(OSErr result) {
  TakeBackChanges(TakeBack::kFailedRun);
  gInstallerStatus = result;
  if (gErr == noErr) gErr = result;
  ResetPackages();
  // This is how external code learns of the failure; code for the end of the run therefore always answers
  // that it takes over showing it.
  gPBExtern.flags.Set(ExternFlag::kStop);
  const bool shown = TellExternalCodeOfEnd();
  if (result == kUserStopped) {
    gEndLeftToExternalCode = false;  // a stop goes back to the previous screen all the same
  } else if (shown && !gInstallType.IsUnattended()) {
    ShowInstallFailure(result);
  }
}

OSErr Install(const RunNeeds& needs) {
  if (OSErr err = AskLastQuestions(needs)) return EndBeforeTheWalk(err);
  SetUpProgressItems();
  SetArrowCursor();
  if (!gProgressDialog) {
    gnFiles = 0;
    return EndBeforeTheWalk(resNotFound);
  }

  const OSErr result = InstallAndKeep();
  CloseSegments();
  if (result == noErr) {
    gInstallerStatus = RecordedError();  // what a message of the run kept is still the parent's to know
    EndInSuccess(needs);
  } else {
    EndInFailure(result);
  }
  return result;
}

OSErr Run(int choice) {
  gIsUnInstall = choice == gUnInstallItem;
  OfferRegistration(FormTiming::kBeforeRun);
  ClearStopRequests();
  ParamText();
  StartAfresh(choice);

  const PortKeeper port;
  const ShadowFolderMarks marks;
  const DirID chosenDirID = gDirID;
  // Whatever has not been kept is taken back, after an early end as on the way to a fatal exit.
  const ScopeExit cleanUp([chosenDirID] {
    TakeBackChanges(TakeBack::kFailedRun);
    CloseSegments();
    ForgetCombinedBlock();
    ForgetReplacedPackages();
    gPreProcessInstLocHdl.clear();
    gDirID = chosenDirID;
    FlushVol(gReply.vRefNum);
    ClearStopRequests();
  });

  if (OSErr err = OpenFirstSegment()) return err;
  const Result<RunNeeds> needs = FindPlaces();
  if (!needs) return needs.error();
  return gIsUnInstall ? Uninstall(chosenDirID) : Install(*needs);
}

// Nobody is there to try again, or to see on a screen that it did not work.
void EndUnattended(OSErr result) {
  if (result == kUserStopped) {
    GenericTellUser(msg::kRunStopped);
  } else if (result == eofErr && !GetParamText()[1].empty()) {  // an action has left the name there
    GenericTellUser(msg::kTargetNotFound);
  } else if (result != noErr) {
    GenericTellUser(msg::kRunFailed, result);
  }
  gDoneFlag = true;
}

// A run that has not reached the finished screen must not leave the user on one without buttons.
void LeaveProgressScreen() {
  if (gDoneFlag || !gProgressDialog || GetCurrentScreen() != gProgressDialog) return;
  if (!ShowPreviousScreen()) gDoneFlag = true;
}

}  // namespace

void ExtractAll(int choice) {
  if (gRunning) return;
  const ScopedValue running(gRunning, true);
  gEndLeftToExternalCode = false;
  gInstallerStatus = kUserStopped;  // what a parent is told if the program ends in mid-run
  ForgetRecordedError();
  const bool accepted = PacksChecked(choice);  // a refusal has said why, and ended an unattended run
  const OSErr result = accepted ? Run(choice) : paramErr;

  if (gRestartDock && gSystemVersion < kFirstSystemWithLiveDock) KillDockProcess();
  if (gInstallType.IsUnattended() && accepted) EndUnattended(result);
  if (!gEndLeftToExternalCode) LeaveProgressScreen();
  // The real error also of a run that ends before it starts, so that a parent is not told that it succeeded.
  gInstallerStatus = result != noErr ? result : RecordedError();
}

bool InstallIsRunning() { return gRunning; }
