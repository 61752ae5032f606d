#include "install/moved_items.h"

#include <map>
#include <set>

#include "common/file_layer.h"
#include "common/paths.h"
#include "install/directory_delete.h"
#include "install/rollback.h"
#include "install/run_flags.h"
#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"
#include "platform/files/folders.h"
#include "platform/files/names.h"
#include "screens/candidate_volumes.h"
#include "shell/parameter_block.h"

namespace {

constexpr std::string_view kMovedFolderName = "QARN Moved Items";
constexpr std::string_view kHiddenName = ".QARN Replaced ";
constexpr size_t kLongestUnicodeName = 255;

// Where the items that are to be discarded lie now, by a serial number. The number also goes into the name of
// one that meets a namesake, so that thousands of namesakes cost no more than others.
std::map<int, FSSpec> gMovedHdl;
int gMovedSerial = 0;

Result<FSSpec> MoveTo(const FSSpec& item, const FSSpec& place) {
  if (OSErr err = PBCatMoveSync(item, place.parent(), place.name)) return Failure(err);
  return place;
}

// A short name stays short, and a long one within what a name can hold.
CFString WithSuffix(CFString name, const CFString& suffix) {
  const size_t room = name.size() <= Str31::capacity() ? Str31::capacity() : kLongestUnicodeName;
  if (name.size() + suffix.size() > room) name.resize(name.size() - suffix.size());
  return name + suffix;
}

// Under its name, the separator and the first number from `number` that is free.
Result<FSSpec> MoveUnderNumberedName(const FSSpec& item, FolderID folder, std::string_view separator,
                                     int number) {
  const Result<CFString> name = FSGetUnicodeName(item);
  if (!name) return name.failure();
  for (;; ++number) {
    const CFString suffix = FromMacRoman(std::string(separator) + NumToString(number));
    const Result<FSSpec> place = UnicodeItemIn(folder, WithSuffix(*name, suffix));
    if (place && *place == item) continue;
    Result<FSSpec> moved = place ? MoveTo(item, *place) : place;
    if (moved.error() != dupFNErr) return moved;
  }
}

Result<FSSpec> MoveItemToFolder(const FSSpec& item, FolderID folder, std::string_view separator, int number) {
  // A namesake there keeps its name: renamed, it would not be where the record of its move says, and could
  // not go back.
  Result<FSSpec> moved =
      folder == item.parent() ? Failure(dupFNErr) : MoveTo(item, ItemIn(folder, item.name));
  return moved.error() == dupFNErr ? MoveUnderNumberedName(item, folder, separator, number) : moved;
}

Result<FSSpec> MoveFileToTempFolder(const FSSpec& item) {
  const Result<FolderID> folder = GetTemporaryFolder(item.vRefNum);
  if (!folder) return folder.failure();
  if (VolumeRec* volume = FindCandidateVolume(folder->vRefNum)) volume->tempDirID = folder->dirID;
  return MoveItemToFolder(item, *folder, ".", gMovedSerial);
}

// This needs no more rights than creating the new item does.
Result<FSSpec> HideInPlace(const FSSpec& item) {
  for (int number = gMovedSerial;; ++number) {
    Result<FSSpec> hidden =
        MoveTo(item, ItemIn(item.parent(), std::string(kHiddenName) + NumToString(number)));
    if (hidden.error() != dupFNErr) return hidden;
  }
}

void RecordMove(const FSSpec& from, const FSSpec& to, int serial = 0) {
  RecordUndoStep(from, [=] {
    gMovedHdl.erase(serial);  // even if it cannot go back, it is no longer ours to discard
    return MoveItemBack(to, from);
  });
}

Result<FolderID> GetQARNMoveItemParentID() {
  const Result<FolderID> folder = FindFolder(gSystemFolder.vRefNum, kChewableItemsFolderType, kCreateFolder);
  return folder ? folder : GetTemporaryFolder(gSystemFolder.vRefNum);
}

OSErr DeleteMovedItem(const FSSpec& item) {
  const OSErr err = DiscardItem(item);
  return err == fBsyErr ? DeleteDirectory(item, Deletion::kCleanUp) : err;
}

}  // namespace

OSErr MoveItemAside(const FSSpec& item, LastResort lastResort) {
  const int serial = ++gMovedSerial;
  Result<FSSpec> moved = MoveFileToTempFolder(item);
  if (!moved) moved = HideInPlace(item);  // never deleted: a rollback could not bring the user's item back
  if (moved) {
    gMovedHdl[serial] = *moved;
  } else if (lastResort == LastResort::kMovedItemsFolder) {
    if (const Result<FolderID> folder = CreateMovedFolder()) {
      moved = MoveItemToFolder(item, *folder, ".", serial);
    }
  }
  if (moved) RecordMove(item, *moved, serial);
  // An old item that can go nowhere fails the run: skipped without a word, the run would report success with
  // the old item still in place.
  return moved.error();
}

OSErr RenameExisting(const FSSpec& item) {
  const Result<FSSpec> renamed = MoveUnderNumberedName(item, item.parent(), ".", 1);
  if (renamed) RecordMove(item, *renamed);  // or a failed run would leave the user's "A" named "A.1"
  return renamed.error();
}

Result<FolderID> CreateMovedFolder() {
  if (gPBExtern.movedVRefNum != 0)
    return FolderID{gPBExtern.movedVRefNum, gPBExtern.movedDirID};  // made already
  const Result<FolderID> parent = GetQARNMoveItemParentID();
  const Result<FolderID> folder = parent ? CreateDirectory(kMovedFolderName, *parent) : parent;
  if (folder) {
    gPBExtern.movedVRefNum = folder->vRefNum;
    gPBExtern.movedDirID = folder->dirID;
  }
  return folder;
}

std::vector<VRefNum> VolumesWithMovedItems() {
  std::set<VRefNum> volumes;
  for (const auto& [serial, item] : gMovedHdl) volumes.insert(item.vRefNum);
  return {volumes.begin(), volumes.end()};
}

void DeleteMovedFiles() {
  for (const auto& [serial, item] : std::exchange(gMovedHdl, {})) {
    if (DeleteMovedItem(item) == noErr) continue;
    if (const Result<FolderID> trash = FindFolder(item.vRefNum, kTrashFolderType, kCreateFolder)) {
      static_cast<void>(MoveItemToFolder(item, *trash, "", 0));
    }
  }
}

OSErr MoveItemBack(const FSSpec& item, const FSSpec& place) {
  if (OSErr err = MoveTo(item, place).error(); err != dupFNErr) return err;
  if (OSErr err = MoveUnderNumberedName(place, place.parent(), ".", 1).error()) return err;
  return MoveTo(item, place).error();
}
