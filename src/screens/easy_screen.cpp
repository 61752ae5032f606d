#include "screens/easy_screen.h"

#include "archive/install_choices.h"
#include "archive/selection_size.h"
#include "common/dialog_utils.h"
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

// The sizes and the copyright line share one place.
void ShowHideDiskSizes(bool show) {
  const bool has_neither = CheckPrefBit(PrefBit::kHideSizes);
  SetItemsVisible({kEasySizeCaptionItem, kEasySizeItem, kEasyFreeCaptionItem, kEasyFreeSizeItem},
                  show && !has_neither);
  SetItemsVisible({kEasyCopyrightItem}, !show && !has_neither);
}

Message InstallButtonTitle() {
  if (CurrentInstallChoice() == gUnInstallItem) return msg::kUninstall;
  switch (gInstallType.installKind) {
    case InstallKind::kUpdate: return msg::kUpdateButton;
    case InstallKind::kOtherWording: return msg::kRemoveButton;
    default: return msg::kInstallButton;
  }
}

void ShowInstallChoice() {
  SetControlTitle(GetDIControl(gEasyDialog, kEasyInstallButton), GetMessage(InstallButtonTitle()));
  ShowHideDiskSizes(IsCustomChosen());
  SetListVisible(IsCustomChosen());
  EDInstallButton();
  InvalWindow(gEasyDialog);  // even the label of the progress step follows the popup
}

void InstallChoiceChanged(int old_choice) {
  gRecalcSelSize = true;
  ResetCheckedPackages(old_choice, CurrentInstallChoice());
  ShowInstallChoice();
}

void TrackInstallPopup(const EventRecord& event) {
  const int old_choice = CurrentInstallChoice();
  TrackControl(gEasyCustomPopMenu, event);
  if (CurrentInstallChoice() != old_choice) InstallChoiceChanged(old_choice);
}

void TrackPackageList(const EventRecord& event) {
  if (!IsCustomChosen()) return;
  const bool in_rows = GetListViewBounds(gList).Contains(GlobalToLocal(gEasyDialog, event.where));
  TrackColumnListClick(gList, event);
  if (in_rows) EDInstallButton(SizeRedraw::kYes);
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

void CreateInstallPopup(bool use_first_package_name) {
  MenuRef menu = GetMenu(kInstallTypeMenuID);
  if (!menu) ExitForMissingResource();
  gEasyCustomPopMenu = CreatePopupButtonControl(gEasyDialog, GetDIRect(gEasyDialog, kEasyPopupItem), menu);
  if (SetupInstallPMItems(use_first_package_name)) {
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
  const int old_choice = CurrentInstallChoice();
  SetControlValue(gEasyCustomPopMenu, choice);
  InstallChoiceChanged(old_choice);
}

void HandleEasyItems(DialogRef dialog, int item, EventRecord& event) {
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
  const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum);
  if (!volume) return;

  // The Custom list stays in view whatever the disk lacks, so that the user can choose less.
  const bool is_custom = IsCustomChosen();
  const bool lacks_room = volume->freeBytes < NeededSize(volume->blockSize) && !is_custom;
  const bool warns = lacks_room || (volume->IsRefused() && !is_custom);
  if (lacks_room) gInstallerStatus = dskFulErr;

  SetItemsVisible({kEasyWarningItem, kEasyWarningIconItem}, warns);
  SetListVisible(is_custom);
  DrawEasyInstallItems(gEasyDialog, kEasyContentItem);
  if (warns) DrawEasyMessage(gEasyDialog, kEasyWarningItem);
  SetControlActive(GetDIControl(gEasyDialog, kEasyInstallButton), !lacks_room);
  if (redraw == SizeRedraw::kYes) RedrawSelectionSize();
}
