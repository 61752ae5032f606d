// Hands the clicks and keys that no dialog item took to the screen that they are meant for.
#pragma once

#include "platform/ui/events.h"

void DoMouseDown(EventRecord& event);
void DoKeyDown(EventRecord& event);
