/*
 * Runs one action entry, from its condition to its result. HandleSpecialFile sends an entry that
 * needs no search straight to its action, and gives the others to a TargetedRun. That takes its
 * target from an entry that ran earlier, or searches and passes each match through TakeTarget,
 * which settles the folder, decides whether to act, acts, and says whether the search goes on. The
 * count of matches steers those decisions and is returned beside the error.
 */
#include "actions/action_engine.h"

#include "actions/message_action.h"
#include "actions/searchless_actions.h"
#include "actions/target_chooser.h"
#include "actions/target_operations.h"
#include "actions/target_search.h"
#include "actions/update_locations.h"
#include "archive/catalog.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/stop_polling.h"
#include "screens/progress.h"
#include "shell/external_code.h"
#include "shell/settings.h"

namespace {

TargetKind TargetKindOf(const FileItemRec& linked) {
  // It records the folder that holds its alias. In folder form, that whole folder would become the target.
  if (linked.IsAction(ActionKind::kMakeAlias)) return TargetKind::kFile;
  if (linked.IsAction()) {
    if (IsTargetABundle(linked)) return TargetKind::kBundle;
    return IsTargetAFolder(linked) ? TargetKind::kFolder : TargetKind::kFile;
  }
  if (!linked.IsFolder()) return TargetKind::kFile;
  return linked.finderFlags & kHasBundle ? TargetKind::kBundle : TargetKind::kFolder;
}

// In folder form. For a file, the folder that holds it is the first level. A climb keeps the name of the
// last folder that it went through, which is what the entry's code and its find see.
Result<FSSpec> EnclosingFolder(const FSSpec& target, const FileItemRec& entry) {
  // For a file, levelsUp of 2 climbs one folder above the one that holds it, and 1 climbs none.
  if (const int levels = entry.levelsUp() - (entry.targetKind() == TargetKind::kFile); levels != 0) {
    const Result<ParentFolder> highest = GetnthParent(target, levels);
    if (!highest) return highest.failure();
    return highest->spec;
  }
  // Without a climb the target may still carry a file's name, so the folder's own name is read
  // from the catalog.
  const Result<CatInfo> info = PBGetCatInfoSync(target.parent());
  if (!info) return info.failure();
  return ItemIn(target.parent(), info->spec.name);
}

// One run of an action that has targets.
class TargetedRun {
 public:
  // Members are initialized in the order of their declaration, and gather_ reads linked_ while
  // involveUser_ reads gather_, so that order must stay. Except for a find, gathering implies
  // involving the user.
  TargetedRun(const ActionSite& site, ActionMode mode)
      : site_(site),
        entry_(site.entry),
        mode_(mode),
        linked_(entry_.HasActionFlag(ActionFlag::kTargetIsOtherEntry)),
        gather_(!linked_ && entry_.HasActionFlag(ActionFlag::kGatherFirst)),
        involveUser_(entry_.HasActionFlag(ActionFlag::kInvolveUser) || (gather_ && !IsFind())) {}

  ActionResult Run() {
    if (!IsInstallConditionSatisfied(entry_, mode_ == ActionMode::kGather ? gnFiles : site_.index)) {
      return {kSkipped};
    }
    // Set once the condition holds and before the search, so it says that the action was tried,
    // not that it found or did something.
    entry_.flags.Set(ItemFlag::kActionRan);
    const OSErr err = linked_ ? TakeLinkedTarget() : SearchForTargets();
    if (count_ == 0) entry_.installedVRefNum = kNothingFound;
    return {.error = err, .matchCount = count_};
  }

 private:
  struct Decision {
    bool act = true;
    bool wantsMore = false;
  };
  struct Outcome {
    OSErr error = noErr;
    bool searchGoesOn = false;
  };

  bool IsFind() const { return entry_.actionKind() == ActionKind::kFind; }

  OSErr TakeLinkedTarget() {
    const FileItemRec* linked = FindExecutedEntry(entry_.otherEntryID(), site_.index);
    if (!linked) return kSkipped;
    // The entry takes over the linked target's kind before TakeTarget, because EnclosingFolder and
    // the action work from this same entry.
    entry_.finderFolder = int16_t(TargetKindOf(*linked));
    return TakeTarget(GetNewShortItemName(*linked)).error;
  }

  OSErr SearchForTargets() {
    Result<FolderID> location = GetInstallToLocation(site_);
    if (!location) return location.error();
    // This code runs once for the whole search, not once for each target, and may then ask for the
    // item to be skipped.
    if (OSErr err = CheckCodeResource(entry_, *location, entry_.codeBeforeID, CodeMessage::kBeforeItem)) {
      return err;
    }
    if (gPBExtern.SkipsItem()) return kSkipped;
    // With no criteria there is nothing to search for, so the name is taken directly in the
    // location.
    if (entry_.actionKind() == ActionKind::kTestPermissions && !entry_.criteriaFlags.Any()) {
      return TakeTarget(ItemIn(*location, entry_.name)).error;
    }

    TargetSearch search(entry_, *location, mode_);
    while (true) {
      const Result<FSSpec> target = search.Next();
      if (!target) return target.error();
      // Counted before the target is taken, because the decisions below expect the first match to
      // see a count of 1.
      ++count_;
      const Outcome outcome = TakeTarget(*target);
      // A name looked up in one folder has no further match, so the run ends with what its target gave.
      if (!outcome.searchGoesOn || search.LooksUpByName()) return outcome.error;
    }
  }

  Outcome TakeTarget(FSSpec target) {
    if (entry_.HasActionFlag(ActionFlag::kEnclosingFolder)) {
      const Result<FSSpec> folder = EnclosingFolder(target, entry_);
      if (!folder) return {folder.error()};
      target = *folder;
    }
    // Tested before the user is involved, so that nobody is asked about a deletion that will not
    // take place.
    if (entry_.actionKind() == ActionKind::kDelete && entry_.HasActionFlag(ActionFlag::kFolderMustBeEmpty) &&
        !IsEmptyDir(target.parent())) {
      return {kSkipped};
    }

    Decision decision = Decide(target);
    // Only the consent carries over. Whether a find goes on is decided anew.
    if (IsFind()) decision = DecideForFind(target, decision.act);
    const OSErr err = decision.act ? DoAction(entry_, site_.index, site_.current, target) : noErr;
    if (decision.wantsMore || GoesOnAcrossVolumes(err)) return {.error = err, .searchGoesOn = true};

    // For gathered targets the caller runs the code, once it has acted on them.
    if (err != noErr || (gather_ && involveUser_)) return {err};
    FolderID folder = target.parent();
    return {CheckCodeResource(entry_, folder, entry_.codeAfterID, CodeMessage::kAfterItem)};
  }

  Decision Decide(const FSSpec& target) {
    if (!involveUser_) return {.wantsMore = gather_};
    // The target is only listed here. Acting waits until the caller has the whole list.
    if (gather_) {
      Gather(target);
      return {.act = false, .wantsMore = true};
    }
    if (!entry_.HasActionFlag(ActionFlag::kUseChooser)) {
      return {.act = IsActionConfirmed(entry_.actionText())};
    }
    Gather(target);
    return {.act = SelectFolderToUpdateDlog(entry_, TargetChoice::kOne, target.parent())};
  }

  Decision DecideForFind(const FSSpec& target, bool accepted) {
    if (mode_ == ActionMode::kGather) {
      Gather(target);
      return {.act = false, .wantsMore = true};
    }
    if (mode_ == ActionMode::kAct) return {.act = accepted};
    // In an update the first match is acted on and the search goes on. A second match is only
    // counted, so a result of 2 says that the first was not unique.
    if (count_ != 1) return {.act = false};
    return {.act = accepted, .wantsMore = gInstallType.installKind == InstallKind::kUpdate};
  }

  // A skipped target or an unreported failure on one volume does not keep the search from the
  // next. With kFirstMatch it stops at the second match, and with kAct it never goes on from here.
  bool GoesOnAcrossVolumes(OSErr result) const {
    if (entry_.searchLocation() != SearchLocation::kAllVolumes) return false;
    if (result != noErr && result != kSkipped && entry_.HasActionFlag(ActionFlag::kReportFailure)) {
      return false;
    }
    return mode_ == ActionMode::kGather || (mode_ == ActionMode::kFirstMatch && count_ <= 1);
  }

  // A file needs its name to be told from others in its folder. Otherwise the target is in folder
  // form, and the folder alone identifies it.
  void Gather(const FSSpec& target) const {
    AddToUpdateLocList(target, IsTargetAFile(entry_) ? SpecMatch::kFolderAndName : SpecMatch::kFolder);
  }

  const ActionSite site_;
  FileItemRec& entry_;
  const ActionMode mode_;
  const bool linked_;
  const bool gather_;
  const bool involveUser_;
  int count_ = 0;
};

}  // namespace

ActionResult HandleSpecialFile(FileItemRec& entry, int index, FolderID destination, ActionMode mode) {
  // Cleared first, so that success in an earlier run cannot pass for success in this one.
  entry.flags.Clear(ItemFlag::kSucceeded);
  const bool reports = entry.HasActionFlag(ActionFlag::kReportFailure);
  const ActionSite site = {entry, index, destination};
  ActionResult result = IsSearchLessAction(entry) ? RunSearchLessAction(site) : TargetedRun(site, mode).Run();

  gSearching = false;
  ShowHideSearchProgress(false);
  // Only the error is dropped. The match count and goTo still reach the caller, which can tell
  // from them what a silent entry did.
  if (result.error == kSkipped || !reports) result.error = noErr;
  return result;
}
