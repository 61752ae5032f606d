// A registration on one sheet of paper. Both ask for the page setup and the printer first, and return whether
// the page was printed.
#pragma once

#include "registration/destinations.h"
#include "registration/form_items.h"

// A picture of the form, and below it the destination's reply card.
bool PrintRegistrationWithCard(const RegDestRec& destination, const FormContextRec& form);

// A line for each value, as many as fit.
bool PrintRegistrationAsText(const FormContextRec& form);
