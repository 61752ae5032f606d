// The Easy/Custom screen, where the user chooses what to install and starts the install. Its dialog exists
// even in an installer that never shows it.
#pragma once

#include "platform/ui/dialogs.h"

enum EasyItem {
  kEasyInstallButton = 1,
  kEasySelectAllButton = 2,
  kEasyContentItem = 4,  // the description, or the package list
  kEasyBackButton = 5,
  kEasyBulletsItem = 6,
  kEasyPopupItem = 7,
  kEasyCopyrightItem = 8,
  kEasyWarningItem = 9,
  kEasyWarningIconItem = 10,
  kEasySizeCaptionItem = 11,
  kEasySizeItem = 12,
  kEasyFreeCaptionItem = 13,
  kEasyFreeSizeItem = 14,
  kEasyHeadingItem = 15,
};

extern DialogRef gEasyDialog;
extern ControlRef gEasyCustomPopMenu;  // the install-type popup

// The item that the popup shows, to compare with `gEasyItem`, `gCustomItem` and `gUnInstallItem`; 0 before
// there is a popup.
int CurrentInstallChoice();

// Start-up calls these, in this order.
void CreateEasyDialog();  // with its package list, which has a row for every package
// Fills the popup and the Easy and Custom lists. See `SetupInstallPMItems` for the argument.
void CreateInstallPopup(bool useFirstPackageName);
// Checks the packages that are checked by default, or that a parent installer named.
void PrecheckPackages();
void ShowDefaultInstallChoice();

// Sets the popup to an item, as the user would.
void SelectInstallChoice(int choice);

// The event becomes a null event when it has been used up. During a run these do nothing.
void HandleEasyItems(DialogRef dialog, int item, EventRecord& event);
void HandleEasyContentClick(EventRecord& event);
void HandleEasyKeyDown(EventRecord& event);

enum class SizeRedraw { kNo, kYes };

// Brings the Install button, the warning and the content area in line with the destination and the popup.
void EDInstallButton(SizeRedraw redraw = SizeRedraw::kNo);
