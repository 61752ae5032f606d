#include "screens/sequence.h"

#include <algorithm>

#include "archive/catalog.h"
#include "common/dialog_utils.h"
#include "screens/billboard_display.h"
#include "screens/billboards.h"
#include "screens/chrome.h"
#include "screens/destination_screen.h"
#include "screens/easy_screen.h"
#include "screens/finished_screen.h"
#include "screens/progress.h"
#include "screens/splash_screen.h"
#include "screens/text_screens.h"
#include "shell/event_suite.h"
#include "shell/main_loop.h"
#include "shell/settings.h"

std::vector<DialogRef> gScreenArray;
int gCurScreen = -1;
int gMaxCurScreen = -1;

namespace {

constexpr size_t kMaxScreens = 10;

bool IsTextScreen(DialogRef dialog) { return dialog == gReadMeDialog || dialog == gLicenseDialog; }

int BackItem(DialogRef dialog) {
  if (dialog == gSplashDialog) return kSplashBackButton;
  if (IsTextScreen(dialog)) return kTextBackButton;
  if (dialog == gDestinationDialog) return kDestinationBackButton;
  return dialog == gEasyDialog ? int{kEasyBackButton} : kNoItem;
}

void LeaveScreen(DialogRef dialog) {
  if (dialog == gSplashDialog) StopSplashMovie();
  if (dialog == gProgressDialog) {
    DisposeBillboard();
    FlushEvents(kMouseAndKeyMask);  // a late click on Stop would land on the next screen's default button
  }
}

void PrepareScreen(DialogRef dialog) {
  SetPort(dialog);
  if (const int back = BackItem(dialog)) SetControlActive(GetDIControl(dialog, back), gCurScreen > 0);
  if (dialog == gEasyDialog) EDInstallButton();
}

void SwapScreens(DialogRef old_dialog, DialogRef new_dialog) {
  if (old_dialog) {
    MoveWindow(new_dialog, GetWindowBounds(old_dialog).topLeft());
    LeaveScreen(old_dialog);
  } else {
    CenterWindow(new_dialog);
  }

  PrepareScreen(new_dialog);
  // Nothing reaches the screen between the two, so the new window takes the old one's place without a
  // flicker.
  HideWindow(old_dialog);
  if (new_dialog != gProgressDialog || !gSublaunchExtra.Has(LaunchScreen::kProgressInParent)) {
    ShowWindow(new_dialog);
    SelectWindow(new_dialog);
  }
  RedrawScreen(new_dialog);

  if (new_dialog == gSplashDialog) StartSplashMovie();
  if (new_dialog == gProgressDialog) StartBBMovie();
}

void GoToScreen(int slot) {
  DialogRef old_dialog = GetCurrentScreen();
  gCurScreen = slot;
  if (GetCurrentScreen() != old_dialog) SwapScreens(old_dialog, GetCurrentScreen());
}

// Some billboard movies are to be seen to their end.
void FinishBBMovie() {
  const auto is_playing = [] { return gBBMovie && !gBBMovie->IsDone(); };
  if (GetCurrentScreen() != gProgressDialog || !gBBHdrRec.waitForMovie || !is_playing()) return;

  Switch2IndeterminateProgress(GetMessage(msg::kFinishing), {.stopEnabled = true});
  while (is_playing() && !gClickedStop && !gUserQuit) MainLoop();
  StopBBMovie();
  Switch2NormalProgress();
}

}  // namespace

void AddScreen(DialogRef dialog) {
  if (gScreenArray.size() == kMaxScreens) return;
  gScreenArray.push_back(dialog);
  if (dialog == gProgressDialog) {
    ShowHideBillboardArea(GetFirstBillboardPict() != 0);
  } else {
    InstallWindowBackgroundDrawProc(dialog, IsTextScreen(dialog) ? Backdrop::kText : Backdrop::kOrdinary);
  }
}

void DisposeScreens() {
  DisposeBillboard();
  DisposeSplashScreen();
  DisposeTextScreens();
  for (DialogRef* dialog : {&gDestinationDialog, &gEasyDialog, &gProgressDialog, &gFinishedDialog}) {
    DisposeDialog(std::exchange(*dialog, nullptr));
  }
  gScreenArray.clear();
  gCurScreen = gMaxCurScreen = -1;
}

DialogRef GetCurrentScreen() { return gCurScreen < 0 ? nullptr : gScreenArray[gCurScreen]; }

bool ShowNextScreen() {
  const int next = gCurScreen + 1;
  if (next >= std::ssize(gScreenArray)) return false;
  FinishBBMovie();
  gMaxCurScreen = std::max(gMaxCurScreen, next);
  GoToScreen(next);

  if (GetCurrentScreen() == gProgressDialog && gInstallType.screenFlags.Has(ScreenFlag::kNoEasyCustom)) {
    EventRecord no_event;
    HandleEasyItems(gEasyDialog, kEasyInstallButton, no_event);
  }
  return true;
}

bool ShowPreviousScreen() {
  if (gCurScreen < 1) return false;
  GoToScreen(gCurScreen - 1);
  return true;
}

void SetCurrentScreen(DialogRef dialog) {
  const auto found = std::ranges::find(gScreenArray, dialog);
  if (found == gScreenArray.end()) return;
  FinishBBMovie();
  gShowEasyDialog = false;  // an install that starts by itself has shown the first screen
  gMaxCurScreen = static_cast<int>(found - gScreenArray.begin());
  GoToScreen(gMaxCurScreen);
}

bool PressesDefaultButton(DialogRef dialog, const EventRecord& event) {
  if (!event.IsReturnOrEnter() || !IsControlActive(GetDIControl(dialog, kStdOkItemIndex))) return false;
  HiliteButton(dialog, kStdOkItemIndex);
  return true;
}
