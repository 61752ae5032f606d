// The dialog in which the user picks the contents of a list package.
#pragma once

#include "screens/list_pack_state.h"

// The choice is left in the check states of the entries. False when the user cancelled.
bool AskAboutListPack(ListPackState& state);
