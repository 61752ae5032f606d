#include "shell/application.h"

#include <cstdlib>

#include "actions/quit_applications.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "platform/core/scope_exit.h"
#include "platform/files/bundles.h"
#include "platform/files/volumes.h"
#include "platform/system/apple_events.h"
#include "platform/system/signals.h"
#include "platform/system/standard_error.h"
#include "screens/billboard_cache.h"
#include "screens/finished_screen.h"
#include "screens/parent_reports.h"
#include "screens/sequence.h"
#include "shell/external_code.h"
#include "shell/fatal_exit.h"
#include "shell/main_loop.h"
#include "shell/multi_cd.h"
#include "shell/privileges.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace {

// Every other text, and the alert that would show it, is in that file.
constexpr std::string_view kNoResourcesText =
    "The installer could not start, because its file Installer.rsrc is missing or damaged.";

void InitManagers() {
  InitCursor();
  FlushEvents(kAllButHighLevelMask);
}

constexpr OSErr kNoLoginWindow = -1;

OSErr SendAppleEventToSystemProcess(OSType eventID) {
  for (const ProcessInfoRec& process : GetProcessList()) {
    if (IsOSXLoginWindowProcess(process)) return AESend({kCoreEventClass, eventID}, process.processNumber);
  }
  return kNoLoginWindow;
}

void DoMachineRestart() { SendAppleEventToSystemProcess(kAERestart); }

OSErr MoveInstaller2Trash() {
  const Result<FSSpec> bundle = GetBundleFSSpec();
  if (!bundle) return bundle.error();
  const Result<FolderID> trash = FindFolder(bundle->vRefNum, kTrashFolderType, kCreateFolder);
  return trash ? PBCatMoveSync(*bundle, *trash) : trash.error();
}

bool UserWantsRestart() {
  if (TerminationRequested()) return false;
  if (gDoRestart) return true;
  // A restart that nobody agreed to would end every other program here and lose what their users had not
  // saved.
  if (!gNeedRestart || !gDoAskRestart || !CanUserAnswer()) return false;
  if (gInstallType.flowFlags.Has(FlowFlag::kRestartWording)) {
    return InstallFinished(RestartQuestion::kMustRestart) != kNoItem;
  }
  // Whoever has closed the window instead of taking the finished screen's offer has not agreed to it, and a
  // restart then would lose the unsaved work of every other program.
  return !gFinishedDialog && InstallFinished(RestartQuestion::kRestartOrQuit) == kFinishedFirstButton;
}

// False when another application would not quit.
bool Restart() {
  if (!KillProcesses(RefusalReport::kSilent)) {
    GenericTellUser(msg::kCannotRestart);
    gDoRestart = false;
    return false;
  }
  CloseInstallerFiles();
  DoMachineRestart();
  return true;
}

enum class Ending { kQuit, kRestart };

Ending RunAndQuit() {
  InitManagers();
  const VRefNum homeVolume = HGetVol().value_or({}).vRefNum;
  InitGlobals();
  InitCursor();
  const bool runsFromFloppy = GetIsFloppy(homeVolume);

  if (!gDoneFlag) {
    MainLoop(LoopMode::kUntilDone);
    if (UserWantsRestart() && Restart()) return Ending::kRestart;
  }

  CloseInstallerFiles();
  CheckCodeResource(gInstallType.quitCodeMask, CodeMessage::kQuit);
  SendFinishedEvent(gInstallerStatus);
  if (runsFromFloppy) UnmountVolume(homeVolume);
  return Ending::kQuit;
}

// After a fatal exit too.
void CleanUp() {
  DeleteBillboardMovieCache();
  // Only when it is empty: a run that was killed may have left the only copies of the user's files there.
  if (gTemporaryFolderSpec) HDelete(*gTemporaryFolderSpec);
  DisposeScreens();
  if (gDoKillRights) KillRights();
  if (gInstallerWasOnCD) MoveInstaller2Trash();
}

}  // namespace

int RunInstaller() {
  AEStartReceiving();
  const ScopeExit stopReceiving(AEStopReceiving);
  CatchTerminationSignals();
  if (!OpenApplicationResources()) {
    WriteStandardError(kNoResourcesText);
    return EXIT_FAILURE;  // nothing says that somebody is watching
  }

  OSErr fatalError = noErr;
  Ending ending = Ending::kQuit;
  try {
    ending = RunAndQuit();
  } catch (const FatalExit& fatal) {
    fatalError = fatal.code;
  }
  if (ending == Ending::kQuit) CleanUp();

  const bool failed = fatalError != noErr || gInstallerStatus != noErr || HasRecordedMessage();
  // Nobody sees the screens of an unattended run, so its status is what tells a script that it failed.
  return failed && gInstallType.IsUnattended() ? EXIT_FAILURE : EXIT_SUCCESS;
}
