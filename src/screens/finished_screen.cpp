#include "screens/finished_screen.h"

#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "install/stop_polling.h"
#include "screens/chrome.h"
#include "screens/easy_screen.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "shell/main_loop.h"
#include "shell/run_state.h"
#include "shell/settings.h"

DialogRef gFinishedDialog = nullptr;

namespace {

constexpr ResID kFinishedDialogID = 1023;
constexpr ResID kRestartAlertID = 1038;
constexpr std::array<int, 3> kButtons = {kFinishedFirstButton, kFinishedSecondButton, kFinishedThirdButton};

// What the first buttons do. Any further one goes back to the Easy/Custom screen.
enum class Ending { kQuit, kRestartOrQuit, kMustRestart };

// Where the message of each ending stands in the string list. The titles of its buttons follow it.
struct Wording {
  int16_t For(Ending ending) const {
    if (ending == Ending::kQuit) return quit;
    return ending == Ending::kRestartOrQuit ? restartOrQuit : mustRestart;
  }

  int16_t quit;
  int16_t restartOrQuit;
  int16_t mustRestart;
};

constexpr Wording kInstalledWording = {1, 5, 9};
constexpr Wording kNothingInstalledWording = {13, 17, 21};
constexpr Wording kNoWayBackWording = {33, int16_t(RestartQuestion::kRestartOrQuit),
                                       int16_t(RestartQuestion::kMustRestart)};

Ending gEnding = Ending::kQuit;
Str255 gFinishedInstallationText;

bool HasFinishedScreen() { return !gInstallType.screenFlags.Has(ScreenFlag::kNoFinished); }
bool HasEasyScreen() { return !gInstallType.screenFlags.Has(ScreenFlag::kNoEasyCustom); }
bool OffersWayBack() {
  return HasEasyScreen() && !gInstallType.volumeFlags.Has(VolumeFlag::kQuitOnlyWording);
}

ResID InstallMessageList() {
  const bool removes = gInstallType.installKind == InstallKind::kOtherWording;
  return removes ? msg::kFinishedRemoveList : msg::kFinishedInstallList;
}

Ending EndingOfInstall() {
  if (!gNeedRestart) return Ending::kQuit;
  const bool insists = HasEasyScreen() && gInstallType.flowFlags.Has(FlowFlag::kRestartWording);
  return insists ? Ending::kMustRestart : Ending::kRestartOrQuit;
}

// A button without a title is hidden.
void SetButtonTitles(DialogRef dialog, Message message) {
  for (const int button : kButtons) {
    const Str255 title = GetMessage({message.list, static_cast<int16_t>(message.index + button)});
    SetControlTitle(GetDIControl(dialog, button), title);
    // Shown again too: else a button hidden after an earlier run would stay hidden though it now has a title.
    (title.empty() ? HideDialogItem : ShowDialogItem)(dialog, button);
  }
}

void ShowFinishedScreen(Ending ending, Message text, Message buttons) {
  if (!HasFinishedScreen()) {
    gDoneFlag = true;
    return;
  }
  gEnding = ending;
  gFinishedInstallationText = GetMessage(text);
  SetButtonTitles(gFinishedDialog, buttons);
  gAbortErr = noErr;
  ShowNextScreen();
}

void DrawFinishedText(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  DrawGrayFrame(dialog, item);
  TextSize(kScreenTextSize);
  DrawThemeTextBox(gFinishedInstallationText, ContentTextBox(dialog, item));
}

void Quit() {
  gDoneFlag = true;
  gDoAskRestart = false;  // this screen has asked
}

}  // namespace

void InitFinishedScreen() {
  const PortKeeper port;
  gFinishedDialog = NewScreenDialog(kFinishedDialogID,
                                    {kFinishedBulletsItem, kFinishedHeadingItem, kFinishedCopyrightItem});
  SetDialogDefaultItem(gFinishedDialog, kFinishedFirstButton);
  SetDIProc(gFinishedDialog, kFinishedMessageItem, DrawFinishedText);
}

void RestartMessage(InstallOutcome outcome) {
  const bool installed = outcome == InstallOutcome::kInstalled;
  const Wording& usual = installed ? kInstalledWording : kNothingInstalledWording;
  const Ending ending = EndingOfInstall();
  const Message message = {InstallMessageList(), (OffersWayBack() ? usual : kNoWayBackWording).For(ending)};
  ShowFinishedScreen(ending, installed ? message : msg::kNothingInstalled, message);
}

void UninstallFinishedMessage(Message message, bool showBillboardArea) {
  const Wording& wording = OffersWayBack() ? kNothingInstalledWording : kNoWayBackWording;
  ShowFinishedScreen(Ending::kQuit, message, {msg::kFinishedInstallList, wording.quit});
  if (HasFinishedScreen()) ShowHideBillboardArea(showBillboardArea);
}

void HandleFinishedItems(int item) {
  if (item == kFinishedFirstButton) {
    if (gEnding != Ending::kQuit) gDoRestart = true;
    Quit();
  } else if (item == kFinishedSecondButton && gEnding == Ending::kRestartOrQuit) {
    gDoRestart = false;
    Quit();
  } else if (item == kFinishedSecondButton || item == kFinishedThirdButton) {
    SetCurrentScreen(gEasyDialog);
  }
}

void HandleFinishedKeyDown(const EventRecord& event) {
  if (PressesDefaultButton(gFinishedDialog, event)) HandleFinishedItems(kFinishedFirstButton);
}

int InstallFinished(RestartQuestion question) {
  if (HasFinishedScreen()) return kFinishedFirstButton;

  const PortKeeper port;
  // Also without an Easy screen the question keeps its restart wording: the quit-only message would offer
  // Quit as its first button, and that answer restarts the machine.
  const Message message = {InstallMessageList(), static_cast<int16_t>(question)};
  DialogRef alert = SetupDialog(kRestartAlertID);
  SetDialogDefaultItem(alert, kFinishedFirstButton);
  SetDIText(alert, kFinishedMessageItem, GetMessage(message));
  ResizeDialog(alert);
  SetButtonTitles(alert, message);
  const int safeItem = question == RestartQuestion::kRestartOrQuit ? kFinishedSecondButton : kNoItem;
  return RunDialog(alert, {kFinishedFirstButton, kFinishedSecondButton, kFinishedThirdButton},
                   {.safeItem = safeItem});
}
