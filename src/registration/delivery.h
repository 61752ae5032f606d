// Getting a filled form to the maker. Both return whether it is on its way, and show their own alerts.
#pragma once

#include "registration/destinations.h"
#include "registration/form_items.h"

// By the method that the user chooses: the web, or one of the two printouts. The questions of a modal form
// are modal too.
bool DoTheRegistration(const RegDestRec& destination, const FormContextRec& form, bool modal);

// Asks about the proxy, then posts the form to the relay on the maker's server, which mails it on.
bool SendEMailData(const RegDestRec& destination, const FormContextRec& form, bool modal);
