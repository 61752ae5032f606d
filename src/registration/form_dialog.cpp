/*
 * Loads a form from its resources, runs it until a button or key ends it, and reports how it
 * ended. The dialog, its item specs and the runner are shared by all steps: each hit first toggles
 * a box or radio button, and a submitting button then passes through the required-field check, the
 * storing of variables and the delivery, in that order. A failed check or delivery returns to the
 * loop with the user's entries still in the dialog.
 */
#include "registration/form_dialog.h"

#include "common/alerts.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/resource_files.h"
#include "registration/delivery.h"
#include "registration/form_input.h"
#include "registration/form_printing.h"
#include "shell/run_state.h"

namespace {

bool VerifyRequiredFields(const FormContextRec& form, DialogRunner& runner) {
  const int empty = FindEmptyRequiredItem(form);
  if (empty == kNoItem) return true;
  // The form makes way for the alert and has to be back before the empty field is selected.
  runner.HideSheet();
  GenericTellUser(msg::kRequiredFieldEmpty);
  runner.ShowSheet();
  SelectDialogItemText(form.dialog(), empty, {0, 0});
  return false;
}

bool SubmitsForm(Behavior behavior, const RegDestRec* destination) {
  // Refusing these behaviours without a destination is what allows `Deliver` to dereference the
  // pointer.
  if (NeedsDestination(behavior)) return destination != nullptr;
  return behavior == Behavior::kAccept || behavior == Behavior::kPrintAsText ||
         behavior == Behavior::kNextLayout;
}

// For a delivery with sheets of its own. The form comes back when it fails.
bool WithFormAside(DialogRunner& runner, const std::function<bool()>& deliver) {
  runner.HideSheet();
  if (deliver()) return true;
  runner.ShowSheet();
  return false;
}

bool Deliver(Behavior behavior, const RegDestRec* destination, const FormContextRec& form,
             DialogRunner& runner) {
  // A runner without a parent shows the form modally instead of as a sheet, and the delivery's own
  // windows follow suit.
  const bool modal = runner.parent() == nullptr;
  switch (behavior) {
    case Behavior::kRegister:
      return WithFormAside(runner, [&] { return DoTheRegistration(*destination, form, modal); });
    case Behavior::kSendByWeb:
      return WithFormAside(runner, [&] { return SendEMailData(*destination, form, modal); });
    case Behavior::kPrintWithCard: return PrintRegistrationWithCard(*destination, form);
    case Behavior::kPrintAsText: return PrintRegistrationAsText(form);
    // `kAccept` ends up here: there is nothing to send, so the form simply closes as a success.
    default: return true;
  }
}

FormOutcome RunForm(const RegDestRec* destination, const FormContextRec& form, DialogRunner& runner) {
  while (true) {
    const int item = runner.NextItem();
    if (item == kCancelForm) return {.cancelled = true};
    // Does nothing for items other than enabled check boxes and radio buttons, and those are then
    // skipped by the button test below.
    ToggleFormItem(form, item);
    if (!IsEnabledItem(form.dialog(), item, DialogItemKind::kButton)) continue;

    const ItemSpecRec& button = form.spec(item);
    if (button.behavior == Behavior::kCancel) return {.cancelled = true};
    if (!SubmitsForm(button.behavior, destination) || !VerifyRequiredFields(form, runner)) continue;
    // Only after the required fields have passed, and before the delivery. A delivery that fails
    // therefore leaves the variables set, and the next attempt writes them again.
    DoVarSettings(form, item);
    if (button.behavior == Behavior::kNextLayout) return {.nextLayout = button.nextLayout};
    if (Deliver(button.behavior, destination, form, runner)) return {};
  }
}

// The installer's own file is current only for this long: it would hide the translations of the alerts and
// dialogs that follow. The caller disposes of the dialog.
std::optional<FormContextRec> LoadForm(ResID formID) {
  const CurResFileKeeper resourceFile;
  UseResFile(gAppResRefNum);
  // Read before the dialog is created, so that missing specs leave no dialog behind to dispose of.
  std::optional<std::vector<ItemSpecRec>> specs = ReadItemSpecData(formID);
  if (!specs) return std::nullopt;
  DialogRef dialog = MyActiveNonFloatingWindow() ? GetNewDialog(formID) : NewFeaturesDialog(formID);
  if (!dialog) return std::nullopt;

  FormContextRec form(dialog, std::move(*specs));
  PrepareFormItems(form);
  if (const auto styles = MyGet1Resource("ictb"_os, formID)) FixICTBFields(form, *styles);
  return form;
}

}  // namespace

FormOutcome DisplayForm(const RegDestRec* destination, ResID formID) {
  const std::optional<FormContextRec> form = LoadForm(formID);
  // A form that can't be loaded gives the same outcome as one that was completed: not cancelled,
  // and no layout to follow.
  if (!form) return {};
  if (!destination) DisableSettingButtons(*form);

  // Both this filter and the runner use `form` by reference, so it is declared before them and
  // outlives them.
  const auto filter = [&form](DialogRef, EventRecord& event) { return RegFormFilterProc(*form, event); };
  DialogRunner runner(form->dialog(), {.safeItem = kCancelForm, .filter = filter});
  SelectFirstField(*form);
  const FormOutcome outcome = RunForm(destination, *form, runner);
  SetArrowCursor();
  return outcome;
}
