// Getting a filled form to the maker. Both return whether it is on its way, and show their own alerts.
#pragma once

#include "registration/destinations.h"
#include "registration/form_items.h"

// By the method that the user chooses: the web, or one of the two printouts. The method and the proxy are
// asked in sheets on the front window, which is the form's own when that is modal; the sending of a modal
// form shows in a dialog of its own.
bool DoTheRegistration(const RegDestRec& destination, const FormContextRec& form, bool modalForm);

// Asks about the proxy, then posts the form to the relay on the maker's server, which mails it on. For a
// modal form both the question and the sending are modal too.
bool SendEMailData(const RegDestRec& destination, const FormContextRec& form, bool modalForm);
