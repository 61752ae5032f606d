// Menus. The menu bar runs along the top of each document window. Items are numbered from 1.
#pragma once

#include "platform/ui/events.h"

// A stored menu has an enable bit for each of its first items; the later ones are always enabled.
constexpr int kItemsWithEnableBit = 31;

// A new menu from the 'MENU' resource; null when that is missing or damaged.
MenuRef GetMenu(ResID id);
// Not while the bar or a popup shows it.
void DisposeMenu(MenuRef menu);

// At the end of the menu bar; a popup's menu needs no inserting. Where Gestalt reports the Aqua layout, the
// first menu ends in a Quit command of the layer's own, which does what closing the window does. It has the
// title of the command with the key Q in the stored File menu, 'MENU' 1002, so that it is translated with the
// program.
void InsertMenu(MenuRef menu);
void DisableMenu(MenuRef menu);

int CountMenuItems(MenuRef menu);
// The text is taken as it stands. `afterItem` 0 puts the item first.
void InsertMenuItem(MenuRef menu, const DisplayText& text, int afterItem);
void InsertMenuSeparator(MenuRef menu, int afterItem);
void AppendMenu(MenuRef menu, const DisplayText& text);
void AppendMenuSeparator(MenuRef menu);
void DeleteMenuItem(MenuRef menu, int item);
void SetMenuItemText(MenuRef menu, int item, const DisplayText& text);

struct MenuChoice {
  ResID menuID = 0;  // 0 when nothing was chosen
  int item = 0;
};
// What was chosen with a mouse-down event in the menu bar.
MenuChoice MenuSelect(const EventRecord& event);
// The enabled command of the menu bar that has the event's character as its key.
MenuChoice MenuKey(const EventRecord& event);
