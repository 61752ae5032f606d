/*
 * Works out where an entry's item lies in a folder and under which name. `UsesLongName` picks the
 * long name in `gFriendlyHdl` or the short one in the record, so `gPatchLongFileNames` must be
 * settled before places are looked up.
 */
#include "install/long_names.h"

#include "archive/catalog.h"
#include "archive/variables.h"
#include "common/paths.h"
#include "common/unicode_text.h"
#include "platform/files/names.h"

bool gPatchLongFileNames = true;

bool UsesLongName(const FileItemRec& item) { return gPatchLongFileNames && HasFriendlySlot(item); }

Result<FSSpec> EntryItemIn(FolderID folder, const FileItemRec& item) {
  if (!UsesLongName(item)) return NamedItemIn(folder, item.name);
  const Str255& name = gFriendlyHdl[item.friendlyIndex];
  if (name.empty()) return Failure(bdNamErr);
  return UnicodeItemIn(folder, MyCFStringCreateWithBytes(name));
}

// `entry` is a copy, so the catalog keeps its variables; only the short name has them replaced.
Result<FSSpec> CatalogItemIn(FolderID folder, FileItemRec entry) {
  ReplaceVarsInStr_ROUTINE(entry.name);
  return EntryItemIn(folder, entry);
}

Result<FSSpec> NamedItemIn(FolderID folder, std::string_view name) {
  // An empty name would stand for the folder itself.
  if (name.empty() || !IsValidItemName(name)) return Failure(bdNamErr);
  return ItemIn(folder, name);
}

Str255 NameOnDisk(const FileItemRec& item) {
  return UsesLongName(item) ? gFriendlyHdl[item.friendlyIndex] : Str255(item.name);
}

CFString GetFullPathNameLog(FolderID folder, std::string_view leaf) {
  if (!gPatchLongFileNames) return MyCFStringCreateWithBytes(GetFullPathName(folder, leaf));
  // A path that cannot be had becomes empty, which leaves ":leaf" in the log.
  const CFString path = FromUTF8(FSRefMakeHFSPath(ItemIn(folder, {})).value_or({}));
  return leaf.empty() ? path : path + u':' + MyCFStringCreateWithBytes(leaf);
}
