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
#include "screens/package_list.h"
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

void SwapScreens(DialogRef oldDialog, DialogRef newDialog) {
  if (oldDialog) {
    MoveWindow(newDialog, GetWindowBounds(oldDialog).topLeft());
    LeaveScreen(oldDialog);
  } else {
    CenterWindow(newDialog);
  }

  PrepareScreen(newDialog);
  // Nothing reaches the screen between the two, so the new window takes the old one's place without a
  // flicker.
  HideWindow(oldDialog);
  if (newDialog != gProgressDialog || !gSublaunchExtra.Has(LaunchScreen::kProgressInParent)) {
    ShowWindow(newDialog);
    SelectWindow(newDialog);
  }
  RedrawScreen(newDialog);

  if (newDialog == gSplashDialog) StartSplashMovie();
  if (newDialog == gProgressDialog) StartBBMovie();
}

void GoToScreen(int slot) {
  DialogRef oldDialog = GetCurrentScreen();
  gCurScreen = slot;
  if (GetCurrentScreen() != oldDialog) SwapScreens(oldDialog, GetCurrentScreen());
}

// Some billboard movies are to be seen to their end.
void FinishBBMovie() {
  const auto isPlaying = [] { return gBBMovie && !gBBMovie->IsDone(); };
  if (GetCurrentScreen() != gProgressDialog || !gBBHdrRec.waitForMovie || !isPlaying()) return;

  Switch2IndeterminateProgress(GetMessage(msg::kFinishing), {.stopEnabled = true});
  while (isPlaying() && !gClickedStop && !gUserQuit && !gDoneFlag) MainLoop();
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
  // They went with the Easy screen, and must not be drawn in by whatever comes after it.
  gList = nullptr;
  gEasyCustomPopMenu = nullptr;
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
    EventRecord noEvent;
    HandleEasyItems(gEasyDialog, kEasyInstallButton, noEvent);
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
