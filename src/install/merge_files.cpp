/*
 * Adds a freshly written file to the installed file of the entry that `linkedID` names: resources
 * first, then the data fork, and the source is discarded only once both have succeeded. The target
 * has to be installed before the entries linked to it, since its `kInstalled` flag decides whether
 * anything is merged.
 */
#include "install/merge_files.h"

#include "archive/catalog.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/file_installer.h"
#include "install/long_names.h"
#include "install/resource_merge.h"
#include "install/rollback.h"
#include "platform/files/resources.h"
#include "shell/settings.h"

namespace {

// The target's fork is written once, when all of the merge has succeeded.
OSErr MergeResourceForks(const ResourceMap& resources, const FSSpec& target) {
  const Result<ResourceMap> existing = ReadResourceFork(target);
  // eofErr counts as a fork without resources, and the merge starts from an empty map. Any other
  // error must end it here, or the write below would replace resources that could not be read.
  if (!existing && existing.error() != eofErr) return existing.error();
  ResourceMap merged = existing.value_or({});
  if (OSErr err =
          CopyResources(resources, merged, MergeKind::kRawResources, {.replaceExisting = true}).error) {
    return err;
  }
  return WriteResourceFork(target, merged);
}

OSErr MergeInto(const FSSpec& target, const FileItemRec& item, const FSSpec& source) {
  // Read before either fork is written, as the writes change the dates that are put back at the
  // end.
  const Result<CatInfo> before = GetCatalogNameInfo(target);
  if (!before) return before.error();
  if (before->IsSymbolicLink()) return paramErr;

  // Without resources that can be read there is only the data fork to add, and the target's dates are those
  // that the addition gives it.
  const Result<ResourceMap> resources = ReadResourceFork(source);
  if (resources) {
    if (OSErr err = MergeResourceForks(*resources, target)) return err;
  }
  const OSErr err = item.dataLength != 0 ? AppendDataFork(source, target) : noErr;
  // Reached also when the append failed; the dates are restored first and that error is then
  // returned.
  if (resources && !gInstallType.optionBits.Has(OptionBit::kMergeGivesNewDates)) {
    SetFileDates(target, {before->creationDate, before->modificationDate});
  }
  return err;
}

Result<FSSpec> InstalledFileOf(const FileItemRec& target) {
  const FolderID folder = target.installedFolder();
  // An action's file goes by `secondName`, any other entry's by its catalog name.
  return target.IsAction() ? NamedItemIn(folder, target.secondName) : CatalogItemIn(folder, target);
}

}  // namespace

OSErr FixMergeFiles(const FileItemRec& item, const FSSpec& source) {
  const int index = UniqueID2Index(item.linkedID);
  if (index < 0) return fnfErr;
  const FileItemRec& target = gfFiles[index];
  if (target.IsAction() && !target.flags.Has(ItemFlag::kSucceeded)) return kSkipped;
  if (target.IsFolder()) return noErr;  // the file was simply installed into it

  // A target that was not installed takes nothing, yet the source is still discarded and noErr
  // returned.
  if (target.flags.Has(ItemFlag::kInstalled)) {
    const Result<FSSpec> file = InstalledFileOf(target);
    if (OSErr err = file ? MergeInto(*file, item, source) : file.error()) return err;
  }
  DiscardUsedUpFile(source);
  return noErr;
}

bool IsMergedIntoFile(const FileItemRec& item) {
  if (item.locationKind != LocationKind::kMerge) return false;
  const int index = UniqueID2Index(item.linkedID);
  return index >= 0 && !gfFiles[index].IsFolder();
}

bool IsMergeTarget(const FileItemRec& item, const FSSpec& file) {
  const int index = UniqueID2Index(item.linkedID);
  if (index < 0 || !gfFiles[index].flags.Has(ItemFlag::kInstalled)) return false;
  const Result<FSSpec> target = InstalledFileOf(gfFiles[index]);
  return target && *target == file;
}
