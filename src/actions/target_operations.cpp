#include "actions/target_operations.h"

#include "actions/action_entries.h"
#include "actions/alias_files.h"
#include "actions/copy_and_move.h"
#include "actions/dock_items.h"
#include "actions/edit_text.h"
#include "actions/item_tests.h"
#include "actions/replace_existing.h"
#include "actions/sub_installers.h"
#include "archive/variables.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/results.h"
#include "common/unicode_text.h"
#include "install/directory_delete.h"
#include "install/rollback.h"
#include "platform/core/clock.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "screens/progress.h"
#include "shell/external_code.h"

namespace {

// The target as an ordinary `FSSpec`. A volume's root has an empty name.
Result<FSSpec> ItemOf(const FSSpec& target, const FileItemRec& entry) {
  if (!HasFolderFormTarget(entry)) {
    // Without a name it would stand for its folder, which only the permissions test means.
    if (target.name.empty() && entry.actionKind() != ActionKind::kTestPermissions) return Failure(fnfErr);
    return target;
  }
  const Result<ParentFolder> folder = GetParent(target);
  if (!folder) return folder.failure();
  return folder->atRoot ? ItemIn(target.parent(), {}) : folder->spec;
}

// External code sees the target as the entry's name and destination, and may put another in its place.
OSErr LetCodeRedirect(FileItemRec& entry, FSSpec& target) {
  entry.name = target.name.view();
  FolderID folder = target.parent();
  if (OSErr err = CheckCodeResource(entry, folder, entry.codeDuringID, CodeMessage::kDuringAction)) {
    return err;
  }
  target = ItemIn(folder, entry.name);
  return gPBExtern.SkipsItem() ? kSkipped : noErr;
}

void SetProgressLongFileName(const FSSpec& item) {
  const std::optional<CFString> name = CFStringCreateNameFromFSSpec(item);
  SetProgressFileName(name ? ToUTF8(*name) : item.name.str());
}

void ShowOperation(Message state, const FSSpec& item) {
  SetProgressReadWrite(state);
  SetProgressLongFileName(item);
}

OSErr DeleteItem(const FileItemRec& entry, const FSSpec& target, const FSSpec& item) {
  if (!HasFolderFormTarget(entry)) return DeleteFile(item);
  if (!IsRootFolder(item)) return DeleteDirectory(item);
  if (!entry.HasActionFlag(ActionFlag::kEnclosingFolder)) return kProtectedFolder;
  ParamText(target.name);
  return GenericAskUser(msg::kKeepWholeDiskQuestion) == Answer::kOK ? noErr : kProtectedFolder;
}

OSErr RenameItem(const FileItemRec& entry, const FSSpec& item) {
  if (IsRootFolder(item) || IsDesktopFolder(item)) return kProtectedFolder;
  if (!IsValidItemName(entry.secondName)) return bdNamErr;  // a name such as ".." would move the item away
  if (item.name == entry.secondName) return ItemExists(item) ? noErr : fnfErr;

  const OSErr err = RetryAfterReplacing(item, ItemIn(item.parent(), entry.secondName), entry,
                                        [&] { return RenameFile(item, entry.secondName); });
  if (err == noErr) UpdateParentFolderModDate(item);
  return err;
}

Result<std::string> PathOf(const FSSpec& item, const FileItemRec& entry) {
  if (entry.HasActionFlag(ActionFlag::kPosixPath)) return FSRefMakePath(item);
  std::string path = GetFullPathName(item.parent(), item.name);
  if (HasFolderFormTarget(entry) && !path.ends_with(':')) path += ':';
  return path;
}

OSErr RecordFoundItem(FileItemRec& entry, const FSSpec& target, const FSSpec& item) {
  // The entries linked to the find act on this record, so it is kept even when the path cannot be stored.
  entry.SetInstalledFolder(target.parent());
  entry.secondName = target.name.view();
  if (entry.displayName.empty()) return noErr;
  const Result<std::string> path = PathOf(item, entry);
  if (!path) return path.error();  // an empty variable would be taken for a place by the entries after it
  // A variable holds 255 bytes, and a path cut short would name another item.
  if (path->size() > Str255::capacity()) return bdNamErr;
  SetVarValue_ROUTINE(entry.displayName, *path);
  return noErr;
}

// Whether a file can be created in the item, or beside it when it is not a folder.
OSErr CheckPermissions(const FSSpec& item) {
  const FSSpec probe = ItemIn(GetFolderID(item).value_or(item.parent()), NumToString(TickCount()));
  const OSErr err = CreateFile(probe);
  if (err == noErr) DeleteFile(probe);
  return err;
}

OSErr Operate(const ActionSite& site, const FSSpec& target, const FSSpec& item) {
  FileItemRec& entry = site.entry;
  // The file operations count as successful once any target has been; the others go by the last one.
  const auto byLastTarget = [&](OSErr result) {
    entry.flags.Clear(ItemFlag::kSucceeded);
    return result;
  };
  switch (entry.actionKind()) {
    using enum ActionKind;
    case kDelete: ShowOperation(msg::kStateDeleting, item); return DeleteItem(entry, target, item);
    case kMove: ShowOperation(msg::kStateMoving, item); return MoveItem(site, item);
    case kCopy: ShowOperation(msg::kStateCopying, item); return CopyItem(site, item);
    case kRename: return RenameItem(entry, item);
    case kFind: return RecordFoundItem(entry, target, item);
    case kMakeAlias: return MakeAliasFile(site, item);
    case kSubLaunch: return byLastTarget(SubLaunchItem(item, entry));
    case kEditText: return byLastTarget(EditTextFileItem(item, entry));
    case kDockOrLogin: return byLastTarget(DockorStartUpItem(item, entry));
    default: return byLastTarget(CheckPermissions(item));
  }
}

bool HasOperation(const FileItemRec& entry) {
  return entry.actionKind() >= ActionKind::kDelete && entry.actionKind() <= ActionKind::kUnixScript &&
         !IsSearchLessAction(entry);
}

}  // namespace

OSErr DoAction(FileItemRec& entry, int index, FolderID current, FSSpec target) {
  if (target.vRefNum == kNothingFound) return fnfErr;
  Result<FSSpec> item = ItemOf(target, entry);
  if (!item) return item.error();
  if (entry.codeDuringID.Any()) {
    if (OSErr err = LetCodeRedirect(entry, target)) return err;
    item = ItemOf(target, entry);
    if (!item) return item.error();
  }
  if (!HasOperation(entry)) return noErr;

  const OSErr err = Operate({entry, index, current}, target, *item);
  if (!ItemExists(*item)) ForgetCreatedItem(*item);
  if (err == noErr) entry.flags.Set(ItemFlag::kSucceeded);
  return err;
}
