#include "actions/searchless_actions.h"

#include "actions/message_action.h"
#include "archive/catalog.h"
#include "archive/variables.h"
#include "common/paths.h"
#include "common/results.h"
#include "platform/system/desktop.h"
#include "registration/registration.h"
#include "shell/external_code.h"
#include "shell/privileges.h"

namespace {

OSErr NoteSuccess(FileItemRec& entry, OSErr result) {
  if (result == noErr) entry.flags.Set(ItemFlag::kSucceeded);
  return result;
}

OSErr HandleFormItem(FileItemRec& entry) {
  const Result<ResID> form = GetFormLayout(entry.formLayoutID());
  if (!form) return form.error();
  return NoteSuccess(entry, *form == 0 ? noErr : DisplayInstallerRegistration(*form));
}

// The browser is the user's, and must not start as root.
OSErr LaunchURL(Handle text) {
  return AsConsoleUser([&] { return ICLaunchURL(text.text()); });
}

OSErr HandleLaunchURL(FileItemRec& entry) { return NoteSuccess(entry, LaunchURL(entry.actionText())); }

OSErr HandleUnixScript(FileItemRec& entry) {
  return NoteSuccess(entry, ExecuteScript(entry.actionText().text(), 0, CodeMessage::kDuringAction));
}

ActionResult RunHandler(FileItemRec& entry) {
  switch (entry.actionKind()) {
    using enum ActionKind;
    case kMessage: return {HandleMessageItem(entry)};
    case kForm: return {HandleFormItem(entry)};
    case kSetVariable: return {HandleSetVarItem(entry)};
    case kTestVariable: return {HandleTestVarItem(entry)};
    case kGoTo: return {.goTo = UniqueID2Index(entry.otherEntryID())};
    case kStop:
      return {.error = entry.HasActionFlag(ActionFlag::kReportFailure) ? kStoppedByAction : noErr,
              .goTo = gnFiles};
    case kLaunchURL: return {HandleLaunchURL(entry)};
    case kUnixScript: return {HandleUnixScript(entry)};
    default: return {};
  }
}

bool NeverReports(ActionKind kind) {
  return kind == ActionKind::kSetVariable || kind == ActionKind::kTestVariable || kind == ActionKind::kGoTo;
}

}  // namespace

ActionResult RunSearchLessAction(const ActionSite& site) {
  FileItemRec& entry = site.entry;
  FolderID destination = site.current;
  if (OSErr err = CheckCodeResource(entry, destination, entry.codeBeforeID, CodeMessage::kBeforeItem)) {
    return {err};
  }
  if (!IsInstallConditionSatisfied(entry, site.index)) return {kSkipped};
  entry.flags.Set(ItemFlag::kActionRan);

  ActionResult result = RunHandler(entry);
  if (result.error == noErr) {
    result.error = CheckCodeResource(entry, destination, entry.codeAfterID, CodeMessage::kAfterItem);
  } else if (!entry.IsAction(ActionKind::kMessage)) {
    // A message's lone button stops the run and still counts as pressed, for the entries that follow.
    entry.flags.Clear(ItemFlag::kSucceeded);
  }
  if (NeverReports(entry.actionKind())) result.error = noErr;
  return result;
}
