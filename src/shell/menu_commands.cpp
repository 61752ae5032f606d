#include "shell/menu_commands.h"

#include "common/messages.h"
#include "registration/registration.h"
#include "shell/about_box.h"
#include "shell/main_loop.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"

namespace {

constexpr ResID kAppleMenuID = 1001;
constexpr ResID kFileMenuID = 1002;  // only without the Aqua layout, which has Quit in the first menu
constexpr ResID kEditMenuID = 1003;

constexpr int kAboutItem = 1;
constexpr int kRegisterItem = 2;       // of the first menu, when it has the command
constexpr int kRegisterItemCount = 2;  // the command and a separator

MenuRef gAppleMenu = nullptr;
MenuRef gFileMenu = nullptr;
bool gHasRegisterItem = false;
int gAddedERegMenu = 0;  // how many items the command has put above Quit in the File menu

}  // namespace

void SetupMenus() {
  gAppleMenu = GetMenu(kAppleMenuID);
  InsertMenu(gAppleMenu);
  if (!gHasMenuMgrAquaLayout) {
    gFileMenu = GetMenu(kFileMenuID);
    InsertMenu(gFileMenu);
  }
  const MenuRef editMenu = GetMenu(kEditMenuID);
  InsertMenu(editMenu);
  DisableMenu(editMenu);
}

void AddRegistrationMenuItem() {
  const MenuRef menu = gHasMenuMgrAquaLayout ? gAppleMenu : gFileMenu;
  const int itemsAbove = gHasMenuMgrAquaLayout ? kAboutItem : 0;
  InsertMenuItem(menu, GetMessage(msg::kRegisterCommand), itemsAbove);
  InsertMenuSeparator(menu, itemsAbove + 1);
  gHasRegisterItem = true;
  if (menu == gFileMenu) gAddedERegMenu = kRegisterItemCount;
}

void ShowRegistrationForm() {
  if (const ResID form = GetFormLayout(gInstallType.formLayoutID).value_or(0)) {
    DisplayInstallerRegistration(form);
  }
}

void DoCommand(MenuChoice choice) {
  if (choice.menuID == 0) return;
  InitCursor();
  if (choice.menuID == kAppleMenuID) {
    if (choice.item == kAboutItem) AboutInstaller();
    // Only once the form's own item is there, so that another second item never opens the form.
    if (choice.item == kRegisterItem && gHasMenuMgrAquaLayout && gHasRegisterItem) ShowRegistrationForm();
  } else if (choice.menuID == kFileMenuID) {
    if (choice.item == gAddedERegMenu + 1) {
      gDoneFlag = true;
    } else {
      ShowRegistrationForm();
    }
  }
}
