// The postal reply card of a printed registration.
#pragma once

#include "platform/core/geometry.h"
#include "registration/destinations.h"

// Draws it into the current port, centred, a third of the way down the page. Without its picture there is no
// card.
void PrintProductRegGraphic(const RegDestRec& destination, const Rect& page);
