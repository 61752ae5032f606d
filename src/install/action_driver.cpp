#include "install/action_driver.h"

#include "actions/action_entries.h"
#include "actions/message_action.h"
#include "actions/target_chooser.h"
#include "actions/target_operations.h"
#include "actions/update_locations.h"
#include "common/messages.h"
#include "install/stop_polling.h"
#include "platform/files/catalog.h"
#include "platform/ui/dialogs.h"
#include "shell/external_code.h"

namespace {

constexpr OSErr kActionRefused = eofErr;

bool UserLetsItAct(const FileItemRec& entry, FolderID destination) {
  if (!entry.HasActionFlag(ActionFlag::kInvolveUser)) return !gFileList.empty();
  if (!entry.HasActionFlag(ActionFlag::kUseChooser)) return IsActionConfirmed(entry.actionText());
  const bool isFind = entry.actionKind() == ActionKind::kFind;
  if (isFind && gFileList.size() == 1) return true;
  return SelectFolderToUpdateDlog(entry, isFind ? TargetChoice::kOne : TargetChoice::kSeveral, destination);
}

OSErr ActOnGatheredTargets(FileItemRec& entry, int index, FolderID destination) {
  const std::vector<FSSpec> targets = gFileList;
  OSErr err = kSkipped;
  for (const FSSpec& target : targets) {
    // An earlier target may have been the folder that held this one, and deleting it took this one too:
    // acting on what is gone would fail the action, and the run with it when failures count.
    const bool wentWithEarlierTarget = target != targets.front() && !ItemExists(ItemIn(target.parent(), {}));
    if (wentWithEarlierTarget) continue;
    err = DoAction(entry, index, destination, target);
    if (err != noErr && err != kSkipped) return err;
  }
  if (err != noErr) return err;
  FolderID folder = targets.back().parent();
  return CheckCodeResource(entry, folder, entry.codeAfterID, CodeMessage::kAfterItem);
}

EntryResult GatherAndAct(FileItemRec& entry, int index, FolderID destination) {
  ClearUpdateLocList();
  const ActionResult gathered = HandleSpecialFile(entry, index, destination, ActionMode::kGather);
  if (!entry.flags.Has(ItemFlag::kActionRan) || gathered.matchCount == 0 || gAbortErr != noErr) {
    return {gathered.error, gathered.goTo};
  }
  const OSErr err =
      UserLetsItAct(entry, destination) ? ActOnGatheredTargets(entry, index, destination) : kActionRefused;
  return {entry.HasActionFlag(ActionFlag::kReportFailure) ? err : noErr};
}

EntryResult Act(FileItemRec& entry, int index, FolderID destination) {
  if (entry.HasActionFlag(ActionFlag::kGatherFirst)) return GatherAndAct(entry, index, destination);
  const ActionResult result = HandleSpecialFile(entry, index, destination, ActionMode::kAct);
  return {result.error, result.goTo};
}

// A look for a stop after each of these would look like waiting, and the layer would nap: 400 set-variable
// actions in a row took from 5 ms to 1.3 s, where they take 5 ms on the schedule of the other polls, as here.
bool TakesNoTime(const FileItemRec& entry) {
  using enum ActionKind;
  return entry.IsAction(kSetVariable) || entry.IsAction(kTestVariable) || entry.IsAction(kGoTo);
}

}  // namespace

EntryResult ProcessActionItem(FileItemRec& entry, int index, FolderID destination) {
  const EntryResult result = Act(entry, index, destination);
  ClearUpdateLocList();
  // The run's failure dialog names what was not found, when the failure is to count.
  if (entry.HasActionFlag(ActionFlag::kReportFailure) &&
      (result.error == kActionRefused || result.error == nsvErr)) {
    ParamText(GetMessage(msg::kErrorNotFound).str() + ":", entry.name);
  }
  if (result.error != noErr) return result;
  const bool stopped = TakesNoTime(entry) ? PollForStop() != noErr : MyProgressAbort();
  return stopped ? EntryResult{kUserStopped} : result;
}
