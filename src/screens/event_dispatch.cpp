#include "screens/event_dispatch.h"

#include "common/dialog_utils.h"
#include "screens/destination_screen.h"
#include "screens/easy_screen.h"
#include "screens/finished_screen.h"
#include "screens/sequence.h"
#include "screens/splash_screen.h"
#include "screens/text_screens.h"
#include "shell/menu_commands.h"

namespace {

void DoContentClick(DialogRef dialog, EventRecord& event) {
  SetPort(dialog);
  if (dialog == gEasyDialog) {
    HandleEasyContentClick(event);
  } else if (IsTextScreen(dialog)) {
    HandleTextFileContentClick(dialog, event);
  } else if (dialog == gDestinationDialog) {
    HandleDestinationContentClick(event);
  }
}

bool DoMenuKey(const EventRecord& event) {
  const MenuChoice choice = event.HasCommandKey() ? MenuKey(event) : MenuChoice();
  DoCommand(choice);
  return choice.menuID != 0;
}

}  // namespace

void DoMouseDown(EventRecord& event) {
  if (!event.window) return;
  switch (FindWindow(event)) {
    case WindowPart::inMenuBar: DoCommand(MenuSelect(event)); break;
    case WindowPart::inContent: DoContentClick(event.window, event); break;
    default: break;
  }
}

void DoKeyDown(EventRecord& event) {
  DialogRef dialog = FrontWindow();
  if (!dialog || dialog != GetCurrentScreen()) return;

  // Only the Easy/Custom screen hands Command keys to the menus; each other screen takes the keys it knows.
  if (dialog == gEasyDialog) {
    if (!DoMenuKey(event)) HandleEasyKeyDown(event);
  } else if (IsTextScreen(dialog)) {
    HandleTextFileKeyDown(dialog, event);
  } else if (dialog == gSplashDialog) {
    HandleSplashKeyDown(event);
  } else if (dialog == gDestinationDialog) {
    HandleDestinationKeyDown(event);
  } else if (dialog == gFinishedDialog) {
    HandleFinishedKeyDown(event);
  }
}
