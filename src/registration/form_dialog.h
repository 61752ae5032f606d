// Shows one form, and does what its buttons say.
#pragma once

#include "registration/destinations.h"

struct FormOutcome {
  bool cancelled = false;
  ResID nextLayout = 0;  // 0: none follows
};

// As a sheet on the front window, else modally; not at all when one of its resources is missing or damaged.
// Without a destination the buttons that need one are grey. A delivery that fails leaves the form up.
FormOutcome DisplayForm(const RegDestRec* destination, ResID formID);
