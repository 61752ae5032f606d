#include "actions/uninstall.h"

#include "actions/quit_applications.h"
#include "actions/quit_question.h"
#include "actions/removal_walk.h"
#include "install/install_folder_rules.h"
#include "platform/core/clock.h"
#include "screens/destination.h"
#include "screens/finished_screen.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "shell/install_log.h"
#include "shell/run_state.h"
#include "shell/settings.h"

namespace {

constexpr Ticks kLeastUninstallTime = 60;  // so that the progress screen can be seen

void ShowUninstallProgress() {
  Switch2IndeterminateProgress(GetMessage(msg::kUninstalling), {.showCount = true});
}

void StartProgress(QuitAnswer answer) {
  if (gBillboardAreaVisible) ShowHideBillboardArea(false);
  ShowUninstallProgress();
  ShowNextScreen();
  ForceProgressUpdate();
  if (answer != QuitAnswer::kQuitThem) return;

  SetWatchCursor();
  KillProcesses(RefusalReport::kTellUser);
  InitCursor();
  ShowUninstallProgress();  // the wait for them may have ended with an ordinary bar
  ForceProgressUpdate();
}

}  // namespace

bool DoRemoveItems(DirID chosenDirID) {
  const PortKeeper port;
  const QuitAnswer answer = gInstallType.optionBits.Has(OptionBit::kUninstallWithoutAsking)
                                ? QuitAnswer::kLeaveThemRunning
                                : AskToQuitApplications(msg::kQuitToRemove);
  if (answer == QuitAnswer::kCancel) return false;

  const bool billboardWasVisible = gBillboardAreaVisible;
  StartProgress(answer);
  const Ticks earliestEnd = TickCount() + kLeastUninstallTime;
  CreateLogFile();

  RemovalWalk walk;
  const OSErr stopped = walk.RemoveEntries();
  if (stopped == noErr) DeleteMagicFolder({gReply.vRefNum, chosenDirID});
  CloseLogFile(std::nullopt);
  // So that a parent installer or a script learns that something stayed, and why.
  gInstallerStatus = stopped != noErr ? stopped : walk.firstError();

  if (stopped != noErr) {
    Switch2NormalProgress();
    ShowPreviousScreen();
    return true;
  }
  walk.RunCounterDown();
  if (const Ticks now = TickCount(); now < earliestEnd) Delay(earliestEnd - now);
  Switch2NormalProgress();
  UninstallFinishedMessage(walk.Succeeded() ? msg::kUninstallComplete : msg::kUninstallIncomplete,
                           billboardWasVisible);
  return true;
}
