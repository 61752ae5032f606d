#include "screens/easy_screen.h"

#include "archive/install_choices.h"
#include "archive/selection_size.h"
#include "common/dialog_utils.h"
#include "install/install_run.h"
#include "platform/ui/menus.h"
#include "screens/candidate_volumes.h"
#include "screens/chrome.h"
#include "screens/destination.h"
#include "screens/easy_items.h"
#include "screens/install_button.h"
#include "screens/list_definitions.h"
#include "screens/package_checks.h"
#include "screens/package_list.h"
#include "screens/sequence.h"
#include "shell/event_suite.h"
#include "shell/external_code.h"
#include "shell/main_loop.h"
#include "shell/run_state.h"
#include "shell/settings.h"

DialogRef gEasyDialog = nullptr;
ControlRef gEasyCustomPopMenu = nullptr;

namespace {

constexpr ResID kEasyDialogID = 1000;
constexpr ResID kInstallTypeMenuID = 1011;

bool IsCustomChosen() { return CurrentInstallChoice() == gCustomItem; }

void SetItemsVisible(std::initializer_list<int> items, bool visible) {
  for (const int item : items) (visible ? ShowDialogItem : HideDialogItem)(gEasyDialog, item);
}

// A hidden list draws nothing, whatever happens to its packages.
void SetListVisible(bool visible) {
  LSetDrawingMode(gList, visible);
  (visible ? ShowControl : HideControl)(GetListScrollBar(gList));
  SetItemsVisible({kEasySelectAllButton}, visible && CheckPrefBit(PrefBit::kListWithItem2));
}

// The sizes and the copyright line share one place. Preference bit 10 takes the copyright line away, and
// leaves the sizes as the layout has them.
void ShowHideDiskSizes(bool show) {
  if (CheckPrefBit(PrefBit::kNoCopyrightLine)) return HideDialogItem(gEasyDialog, kEasyCopyrightItem);
  SetItemsVisible({kEasySizeCaptionItem, kEasySizeItem, kEasyFreeCaptionItem, kEasyFreeSizeItem}, show);
  SetItemsVisible({kEasyCopyrightItem}, !show);
}

Message InstallButtonTitle() {
  if (CurrentInstallChoice() == gUnInstallItem) return msg::kUninstall;
  switch (gInstallType.installKind) {
    case InstallKind::kUpdate: return msg::kUpdateButton;
    case InstallKind::kOtherWording: return msg::kRemoveButton;
    default: return msg::kInstallButton;
  }
}

void ChangeInstallButton() {
  SetControlTitle(GetDIControl(gEasyDialog, kEasyInstallButton), GetMessage(InstallButtonTitle()));
}

void ShowInstallChoice() {
  ChangeInstallButton();
  ShowHideDiskSizes(IsCustomChosen());
  SetListVisible(IsCustomChosen());
  EDInstallButton();
  InvalWindow(gEasyDialog);  // even the label of the progress step follows the popup
}

void InstallChoiceChanged(int oldChoice) {
  gRecalcSelSize = true;
  ResetCheckedPackages(oldChoice, CurrentInstallChoice());
  ShowInstallChoice();
}

void TrackInstallPopup(const EventRecord& event) {
  const int oldChoice = CurrentInstallChoice();
  TrackControl(gEasyCustomPopMenu, event);
  if (CurrentInstallChoice() != oldChoice) InstallChoiceChanged(oldChoice);
}

void TrackPackageList(const EventRecord& event) {
  if (!IsCustomChosen()) return;
  const bool inRows = GetListViewBounds(gList).Contains(GlobalToLocal(gEasyDialog, event.where));
  TrackColumnListClick(gList, event);
  if (inRows) EDInstallButton(SizeRedraw::kYes);
}

}  // namespace

int CurrentInstallChoice() { return GetControlValue(gEasyCustomPopMenu); }

void CreateEasyDialog() {
  gEasyDialog = NewScreenDialog(kEasyDialogID, {kEasyBulletsItem, kEasyHeadingItem, kEasyCopyrightItem});
  SetDialogDefaultItem(gEasyDialog, kEasyInstallButton);
  SetDIProc(gEasyDialog, kEasyContentItem, DrawEasyInstallItems);
  SetDIProc(gEasyDialog, kEasyWarningItem, DrawEasyMessage);
  SetDIProc(gEasyDialog, kEasySizeCaptionItem, DrawCustomSizeText);
  SetDIProc(gEasyDialog, kEasySizeItem, DrawCustomSizeMB);
  SetDIProc(gEasyDialog, kEasyFreeCaptionItem, DrawCustomSizeText);
  SetDIProc(gEasyDialog, kEasyFreeSizeItem, DrawDriveFreeSize);
  CreatePackageList(gEasyDialog, GetDIRect(gEasyDialog, kEasyContentItem));
  SetListVisible(false);
}

void CreateInstallPopup(bool useFirstPackageName) {
  MenuRef menu = GetMenu(kInstallTypeMenuID);
  if (!menu) ExitForMissingResource();
  gEasyCustomPopMenu = CreatePopupButtonControl(gEasyDialog, GetDIRect(gEasyDialog, kEasyPopupItem), menu);
  if (SetupInstallPMItems(useFirstPackageName)) {
    HideControl(gEasyCustomPopMenu);
    HideDialogItem(gEasyDialog, kEasyPopupItem);
  } else {
    HideDialogItem(gEasyDialog, kEasyHeadingItem);
  }
  GetEasyPackages();
  SetControlValue(gEasyCustomPopMenu, gInstallType.defaultInstallChoice);
}

void PrecheckPackages() {
  // A parent's mask numbers the rows of the fully opened list.
  ToggleAllPackages();
  CheckDefaultPackages(gSublaunchExtra.packageMask);
  ToggleAllPackages();
}

void ShowDefaultInstallChoice() {
  SetControlValue(gEasyCustomPopMenu, gInstallType.defaultInstallChoice);
  ShowInstallChoice();
}

void SelectInstallChoice(int choice) {
  const int oldChoice = CurrentInstallChoice();
  SetControlValue(gEasyCustomPopMenu, choice);
  InstallChoiceChanged(oldChoice);
}

void HandleEasyItems(DialogRef dialog, int item, EventRecord& event) {
  // A run that reports to a parent leaves this screen up. What it installs must not change under it.
  if (InstallIsRunning()) return;
  const FolderID destination = ChosenDestination();
  SetPort(dialog);
  gPBExtern.itemHit = static_cast<int16_t>(item);
  if (CheckCodeResource(gInstallType.installButtonCodeMask, CodeMessage::kInstallButton) != noErr) {
    gDoneFlag = true;
    event.what = nullEvent;
    return;
  }
  if (ChosenDestination() != destination) ChangedDestination(EasyRedraw::kYes);

  // External code may have put another item in its place.
  switch (gPBExtern.itemHit) {
    case kEasyInstallButton: PressInstall(); break;
    case kEasySelectAllButton: SelectAllPackages(); break;
    case kEasyBackButton: ShowPreviousScreen(); break;
    case kEasyContentItem:
      TrackPackageList(event);
      event.what = nullEvent;
      break;
    default: break;
  }
}

void HandleEasyContentClick(EventRecord& event) {
  if (InstallIsRunning()) return;
  const Point where = GlobalToLocal(gEasyDialog, event.where);
  if (gEasyCustomPopMenu && FindControl(gEasyDialog, where) == gEasyCustomPopMenu) {
    TrackInstallPopup(event);
  } else if (IsColumnListClick(gList, event)) {
    HandleEasyItems(gEasyDialog, kEasyContentItem, event);
  }
}

void HandleEasyKeyDown(EventRecord& event) {
  if (PressesDefaultButton(gEasyDialog, event)) HandleEasyItems(gEasyDialog, kEasyInstallButton, event);
}

void EDInstallButton(SizeRedraw redraw) {
  const std::optional<VolumeRec> volume = DestinationVolume();
  if (!volume) return;

  // The Custom list stays in view whatever the disk lacks, so that the user can choose less.
  const bool isCustom = IsCustomChosen();
  const bool lacksRoom = volume->freeBytes < NeededSize(volume->blockSize) && !isCustom;
  const bool warns = lacksRoom || (volume->IsRefused() && !isCustom);
  if (lacksRoom) gInstallerStatus = dskFulErr;

  SetItemsVisible({kEasyWarningItem, kEasyWarningIconItem}, warns);
  SetListVisible(isCustom);
  DrawEasyInstallItems(gEasyDialog, kEasyContentItem);
  if (warns) DrawEasyMessage(gEasyDialog, kEasyWarningItem);
  SetControlActive(GetDIControl(gEasyDialog, kEasyInstallButton), !lacksRoom);
  if (redraw == SizeRedraw::kYes) RedrawSelectionSize();
}
