// The registration form, as the rest of the installer sees it.
#pragma once

#include "platform/core/errors.h"

// Reads the list of places that a registration can be sent to, when the product has one.
void LoadRegistrationDestinations();
bool HasRegistrationDestinations();

// The form that a layout has for the current language and region; 0 when it has none.
Result<ResID> GetFormLayout(ResID layoutID);

// Shows the form and those that follow from it. kUserStopped when the user cancelled one.
OSErr DisplayInstallerRegistration(ResID formID);
