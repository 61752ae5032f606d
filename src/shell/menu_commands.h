// The installer's menus and their commands.
#pragma once

#include "platform/ui/menus.h"

// Start-up fills the menu bar with the first, and calls the second when the form is to be offered there too.
void SetupMenus();
void AddRegistrationMenuItem();

// Shows the form that the settings name, if it has a layout for this language and region.
void ShowRegistrationForm();

void DoCommand(MenuChoice choice);
