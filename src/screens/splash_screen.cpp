#include "screens/splash_screen.h"

#include "actions/action_engine.h"
#include "actions/update_locations.h"
#include "archive/catalog.h"
#include "common/alerts.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/resource_files.h"
#include "platform/core/scope_exit.h"
#include "screens/bundle_media.h"
#include "screens/chrome.h"
#include "screens/destination.h"
#include "screens/sequence.h"
#include "shell/event_suite.h"
#include "shell/external_code.h"
#include "shell/fatal_exit.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"

DialogRef gSplashDialog = nullptr;
DialogRef gGatheringInfoDialog = nullptr;

namespace {

constexpr ResID kGatheringInfoDialogID = 1066;
constexpr ResID kSplashDialogID = 2000;
constexpr OSErr kSearchFailedExit = 120;

// The splash is one or the other, or neither when its file cannot be read.
Image gSplashComponent;
std::optional<Movie> gSplashMovie;

[[noreturn]] void EndStartup(OSErr code) {
  CloseILRSFile(ResSlot::kApplication);
  MyExitToShell(code);
}

ActionResult RunDefaultSearch() {
  const PortKeeper port;
  const OwnedDialog notice(SetupDialog(kGatheringInfoDialogID, Placement::kCentered));
  const ScopedValue shown(gGatheringInfoDialog, notice.get());
  ShowWindow(notice.get());
  DrawDialog(notice.get());
  QDFlushPortBuffer();

  ClearUpdateLocList();
  return HandleSpecialFile(gDefInstallLoc, kNotInCatalog, ChosenDestination(), ActionMode::kFirstMatch);
}

void FindDefaultDestination(int16_t& matchCount) {
  if (!gDefInstallLoc.criteriaFlags.Any() || gWasPassedInstallLoc) return;
  if (gDefInstallLoc.criteriaFlags.Has(Criterion::kApplicationsFolder)) {
    if (SetStandardInstallLoc() == noErr) matchCount = 1;
    return;
  }

  const ActionResult search = RunDefaultSearch();
  matchCount = search.matchCount;
  if (gDefInstallLoc.flags.Has(ItemFlag::kSucceeded)) {
    gReply.vRefNum = gDefInstallLoc.installedVRefNum;
    gDirID = gDefInstallLoc.installedDirID;
  } else if (search.error != noErr) {
    GenericTellUser(msg::kInstallationNotFound);
    EndStartup(kSearchFailedExit);
  }
  ClearUpdateLocList();
}

void CallStartupCode() {
  gPBExtern.itemHit = 0;
  if (OSErr err = CheckCodeResource(gInstallType.startupCodeMask, CodeMessage::kStartup)) EndStartup(err);
  gInstallType.defaultInstallChoice = int8_t(gPBExtern.installChoice);
}

MediaFit SplashFit() {
  return gInstallType.privilegeFlags.Has(PrivilegeFlag::kStretchSplash) ? MediaFit::kStretched
                                                                        : MediaFit::kCentered;
}

void DrawSplashPict(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  DrawGrayFrame(dialog, item);
  if (gSplashMovie) {
    gSplashMovie->Draw();
  } else {
    DrawPictureInFrame(gSplashComponent, GetDIRect(dialog, item), SplashFit());
  }
}

void CreateSplashScreen(const FSSpec& file) {
  gSplashDialog =
      NewScreenDialog(kSplashDialogID, {kSplashBulletsItem, kSplashHeadingItem, kSplashCopyrightItem});
  SetDialogDefaultItem(gSplashDialog, kSplashContinueButton);
  SetDIProc(gSplashDialog, kSplashContentItem, DrawSplashPict);

  gSplashComponent = GetGraphicsImporterForFile(file).value_or({});
  if (gSplashComponent) return;
  gSplashMovie =
      OpenMovieInFrame(file, gSplashDialog, GetDIRect(gSplashDialog, kSplashContentItem), SplashFit());
}

}  // namespace

void SetupSplash(int16_t& matchCount) {
  const FolderID before = ChosenDestination();
  FindDefaultDestination(matchCount);
  CallStartupCode();
  if (ChosenDestination() != before) ChangedDestination(EasyRedraw::kNo);

  if (!gLaunchedFromFinder || !gSublaunchExtra.Has(LaunchScreen::kSplash)) return;
  if (const Result<FSSpec> file = FindMediaFile("Splash")) CreateSplashScreen(*file);
}

void DisposeSplashScreen() {
  gSplashMovie.reset();
  gSplashComponent = {};
  DisposeDialog(std::exchange(gSplashDialog, nullptr));
}

void HandleSplashItems(int item, EventRecord& event) {
  if (HandleMovieEvent(gSplashMovie, event)) return;
  if (item == kSplashContinueButton) {
    ShowNextScreen();
    SetArrowCursor();
  } else if (item == kSplashBackButton) {
    ShowPreviousScreen();
  }
}

void HandleSplashKeyDown(EventRecord& event) {
  if (PressesDefaultButton(gSplashDialog, event)) HandleSplashItems(kSplashContinueButton, event);
}

void StartSplashMovie() {
  if (gSplashMovie) gSplashMovie->Start();
}

void StopSplashMovie() {
  if (gSplashMovie) gSplashMovie->Stop();
}

void IdleSplashMovie(EventRecord& event) {
  if (!gSplashMovie) return;
  if (gSplashMovie->IsDone()) gSplashMovie->GoToBeginning();
  HandleMovieEvent(gSplashMovie, event);
  gSplashMovie->Task();
}
