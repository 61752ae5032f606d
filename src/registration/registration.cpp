/*
 * Shows a registration form, then whichever layout its outcome names, until the user cancels, no
 * layout follows, or the next one has no form.
 */
#include "registration/registration.h"

#include "common/results.h"
#include "registration/form_dialog.h"

OSErr DisplayInstallerRegistration(ResID formID) {
  const RegDestRec* destination = GetRegDestByRegion();
  while (true) {
    const FormOutcome outcome = DisplayForm(destination, formID);
    if (outcome.cancelled) return kUserStopped;
    if (outcome.nextLayout == 0) return noErr;
    const Result<ResID> next = GetFormLayout(outcome.nextLayout);
    if (!next) return noErr;
    formID = *next;
  }
}
