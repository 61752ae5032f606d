#include "actions/action_entries.h"

#include "archive/catalog.h"
#include "common/paths.h"
#include "install/long_names.h"

bool IsSearchLessAction(const FileItemRec& entry) {
  switch (entry.actionKind()) {
    using enum ActionKind;
    case kMessage:
    case kForm:
    case kSetVariable:
    case kTestVariable:
    case kGoTo:
    case kStop:
    case kLaunchURL:
    case kNothing:
    case kUnixScript: return true;
    default: return false;
  }
}

const FileItemRec* FindExecutedEntry(uint16_t uniqueID, int count) {
  const std::optional<int> index = EarlierEntry(uniqueID, count);
  return index && ItemWasExecuted(gfFiles[*index]) ? &gfFiles[*index] : nullptr;
}

bool IsInstallConditionSatisfied(const FileItemRec& entry, int count) {
  if (entry.conditionID == 0) return true;
  const FileItemRec* condition = FindExecutedEntry(entry.conditionID, count);
  if (!condition) return false;
  const bool succeeded = condition->flags.Has(ItemFlag::kSucceeded);
  return entry.conditionState == (succeeded ? ConditionState::kSucceeded : ConditionState::kFailed);
}

bool ItemWasExecuted(const FileItemRec& entry) {
  return entry.IsAction() ? entry.flags.Has(ItemFlag::kActionRan) : entry.installedVRefNum != 0;
}

FSSpec GetNewShortItemName(const FileItemRec& entry) {
  const FolderID folder = entry.installedFolder();
  if (entry.IsAction(ActionKind::kFind)) return ItemIn(folder, entry.secondName);
  return CatalogItemIn(folder, entry).value_or(ItemIn(folder, entry.name));
}

bool IsTargetAFile(const FileItemRec& entry) {
  return (entry.targetKind() == TargetKind::kFile || IsTargetABundle(entry)) &&
         !entry.HasActionFlag(ActionFlag::kEnclosingFolder);
}

bool IsTargetAFolder(const FileItemRec& entry) {
  return entry.targetKind() == TargetKind::kFolder || entry.HasActionFlag(ActionFlag::kEnclosingFolder);
}

bool IsTargetABundle(const FileItemRec& entry) { return entry.targetKind() == TargetKind::kBundle; }

bool HasFolderFormTarget(const FileItemRec& entry) {
  return IsTargetAFolder(entry) || IsTargetABundle(entry);
}

bool ActionHasMoveToLoc(const FileItemRec& entry) {
  return entry.IsAction(ActionKind::kMove) || entry.IsAction(ActionKind::kMakeAlias) ||
         entry.IsAction(ActionKind::kCopy);
}

MoveCode GetActionMoveToLoc(const FileItemRec& entry) {
  return ActionHasMoveToLoc(entry) ? entry.moveToCode() : MoveCode{};
}

SavedActionHandles::SavedActionHandles(FileItemRec& entry) {
  for (BeU32* field : entry.TextFields()) {
    const Handle original(*field);
    if (!original) continue;
    const Handle duplicate = NewHandle(original.bytes());
    saved_.push_back({field, original, duplicate});
    *field = duplicate.reference();
  }
}

SavedActionHandles::~SavedActionHandles() {
  for (const Saved& saved : saved_) {
    DisposeHandle(saved.duplicate);
    *saved.field = saved.original.reference();
  }
}
