#include "shell/main_loop.h"

#include <algorithm>

#include "archive/selection_size.h"
#include "common/alerts.h"
#include "common/results.h"
#include "install/install_run.h"
#include "platform/core/clock.h"
#include "platform/system/signals.h"
#include "screens/billboard_display.h"
#include "screens/candidate_volumes.h"
#include "screens/chrome.h"
#include "screens/destination.h"
#include "screens/destination_screen.h"
#include "screens/easy_items.h"
#include "screens/easy_screen.h"
#include "screens/event_dispatch.h"
#include "screens/finished_screen.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "screens/splash_screen.h"
#include "screens/text_screens.h"
#include "shell/event_suite.h"
#include "shell/external_code.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup.h"

EventRecord gEvent;
bool gDoneFlag = false;
bool gAutoStartInstall = false;
bool gShowEasyDialog = false;

namespace {

// With no display, how long after the loop's start a script has to send its first event.
constexpr Ticks kScriptWaitTicks = 30 * kTicksPerSecond;

Ticks gLoopStart = 0;

bool IsScreen(WindowRef window) {
  return std::find(gScreenArray.begin(), gScreenArray.end(), window) != gScreenArray.end();
}

bool EasyScreenIsUp() { return gEasyDialog && GetCurrentScreen() == gEasyDialog; }

void HandleItemHit(const DialogHit& hit) {
  gPBExtern.itemHit = static_cast<int16_t>(hit.item);
  if (hit.dialog == gSplashDialog) {
    HandleSplashItems(hit.item, gEvent);
  } else if (hit.dialog == gReadMeDialog || hit.dialog == gLicenseDialog) {
    HandleTextFileItems(hit.dialog, hit.item);
  } else if (hit.dialog == gDestinationDialog) {
    HandleDestinationItems(hit.item);
  } else if (hit.dialog == gEasyDialog) {
    HandleEasyItems(hit.dialog, hit.item, gEvent);
  } else if (hit.dialog == gProgressDialog) {
    HandleProgressItems(hit.item, gEvent);
  } else if (hit.dialog == gFinishedDialog) {
    HandleFinishedItems(hit.item);
  }
}

OSErr IdleEasyScreen() {
  const FolderID destination = ChosenDestination();
  gPBExtern.itemHit = 0;
  if (OSErr err = CheckCodeResource(gInstallType.installButtonCodeMask, CodeMessage::kInstallButton)) {
    return err;
  }
  if (ChosenDestination() != destination) ChangedDestination(EasyRedraw::kYes);
  return noErr;
}

// Fails when external code wants the installer to quit.
OSErr IdleCurrentScreen() {
  const DialogRef screen = GetCurrentScreen();
  if (!screen) return noErr;
  if (screen == gEasyDialog) return IdleEasyScreen();
  if (screen == gSplashDialog) IdleSplashMovie(gEvent);
  if (screen == gProgressDialog) IdleBBMovie(gEvent);
  return noErr;
}

void RefreshVolumes() {
  gNeedGatherVolumes = false;
  gRecalcSelSize = true;
  GatherVolumes(GatherPass::kAgain);
  const PortKeeper port;
  EDInstallButton();
  DrawCustomInstallItems(gEasyDialog, kEasyContentItem);
}

void ShowFirstScreen() {
  gShowEasyDialog = false;
  ShowNextScreen();
  GatherVolumes(GatherPass::kAgain);
}

// A screen waits for a user or a script. A script that has spoken is trusted to send the quit event too.
void QuitIfNobodyWillAnswer() {
  if (gDoneFlag || gAutoStartInstall || gScriptHasSpoken || CanUserAnswer()) return;
  if (gFinishedDialog && GetCurrentScreen() == gFinishedDialog) {
    gDoneFlag = true;
    return;
  }
  // A parent installer has said all that it will.
  if (!gAScriptInstall && TickCount() - gLoopStart < kScriptWaitTicks) return;
  GenericTellUser(msg::kNoDisplay);
  if (gInstallerStatus == noErr) gInstallerStatus = kUserStopped;
  gDoneFlag = true;
}

void DispatchEvent(LoopMode mode) {
  switch (gEvent.what) {
    case nullEvent:
      if (mode != LoopMode::kUntilDone) break;
      if (gShowEasyDialog) {
        ShowFirstScreen();
      } else {
        QuitIfNobodyWillAnswer();
      }
      break;
    case mouseDown: DoMouseDown(gEvent); break;
    case keyDown: DoKeyDown(gEvent); break;
    case osEvt:
      // The user may have made room on a disk meanwhile. A run keeps the destination and the sizes that it
      // has.
      if (gEvent.message == kResumeMessage && EasyScreenIsUp() && !InstallIsRunning()) RefreshVolumes();
      break;
    case kHighLevelEvent: AEProcessAppleEvent(gEvent); break;
    default: break;
  }
}

void HandleOneEvent(LoopMode mode) {
  gPBExtern.itemHit = 0;
  // A script's events wait until there are screens for them to act on.
  WaitNextEvent(gStartingUp ? kAllButHighLevelMask : everyEvent, gEvent, 0);
  HonourTerminationRequest();
  if (gEvent.what == updateEvt && IsScreen(gEvent.window)) {
    RedrawScreen(gEvent.window);
    gEvent.what = nullEvent;
  }

  if (const std::optional<DialogHit> hit = IsDialogEvent(gEvent) ? DialogSelect(gEvent) : std::nullopt) {
    HandleItemHit(*hit);
  } else if (IdleCurrentScreen() != noErr) {
    gDoneFlag = true;
  } else {
    DispatchEvent(mode);
  }
}

void AutoStartInstall() {
  gAutoStartInstall = false;
  PressInstallUnasked();
  if (!gAScriptInstall) return;
  // Whoever drives the install decides about a restart.
  gDoRestart = false;
  gNeedRestart = false;
  gDoneFlag = true;
}

}  // namespace

void MainLoop(LoopMode mode) {
  if (mode == LoopMode::kOneEvent) return HandleOneEvent(mode);

  gDoneFlag = false;
  gLoopStart = TickCount();
  while (!gDoneFlag) {
    if (gAutoStartInstall) {
      AutoStartInstall();
    } else {
      HandleOneEvent(mode);
    }
    if (gNeedGatherVolumes && !gDoneFlag) RefreshVolumes();
  }
}

void RunMainLoopUntil(Ticks deadline) {
  while (TickCount() <= deadline) MainLoop();
}

void PressInstallUnasked() {
  HonourTerminationRequest();
  gEvent = {};
  const bool terminated = TerminationRequested();
  if (!terminated) HandleEasyItems(gEasyDialog, kEasyInstallButton, gEvent);

  // A run takes back external code's stop request as it ends, so one that is left kept it from starting.
  const bool neverStarted = terminated || gPBExtern.flags.Has(ExternFlag::kStop);
  if (neverStarted && gInstallerStatus == noErr) gInstallerStatus = kUserStopped;
}

void HonourTerminationRequest() {
  if (!TerminationRequested()) return;
  gReceivedAbortEvent = true;
  gDoneFlag = true;
}
