/*
 * Remembers which folder each new package replaced, so that a skipped entry inside the new one can
 * get its old item back. KeepFromReplacedPackage maps the entry's folder to the old package
 * through OldCounterpart, moves the item across and journals the move.
 */
#include "install/replaced_packages.h"

#include <algorithm>

#include "install/moved_items.h"
#include "install/rollback.h"
#include "platform/files/catalog.h"

namespace {

struct ReplacedPackage {
  FolderID oldPackage;
  FolderID newPackage;
};
std::vector<ReplacedPackage> gReplacedPackages;

// The folder that lies in an old package as this one does in the new.
Result<FolderID> OldCounterpart(FolderID folder) {
  const auto replaced = std::ranges::find(gReplacedPackages, folder, &ReplacedPackage::newPackage);
  if (replaced != gReplacedPackages.end()) return replaced->oldPackage;
  // The climb ends without a match at the root of the volume.
  if (gReplacedPackages.empty() || folder.dirID == fsRtDirID) return Failure(fnfErr);

  const Result<CatInfo> info = PBGetCatInfoSync(folder);
  const Result<FolderID> parent = info ? OldCounterpart(info->spec.parent()) : info.failure();
  // The names are followed down again on the way back: for New/A/B the recursion finds Old, then
  // Old/A, then Old/A/B.
  return parent ? FSpGetDirectoryID(ItemIn(*parent, info->spec.name)) : parent;
}

}  // namespace

void NoteReplacedPackage(FolderID oldPackage, FolderID newPackage) {
  gReplacedPackages.push_back({oldPackage, newPackage});
}

void ForgetReplacedPackages() { gReplacedPackages.clear(); }

OSErr KeepFromReplacedPackage(const FSSpec& place) {
  const Result<FolderID> folder = OldCounterpart(place.parent());
  if (!folder || ItemExists(place)) return noErr;
  const FSSpec old = ItemIn(*folder, place.name);
  // fnfErr means that the old package had no such item, so the place stays empty.
  if (OSErr err = PBCatMoveSync(old, place.parent())) return err == fnfErr ? noErr : err;
  RecordUndoStep(place, [=] { return MoveItemBack(place, old); });
  return noErr;
}
