#include "install/update_files.h"

#include "actions/action_entries.h"
#include "archive/catalog.h"
#include "common/alerts.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/file_installer.h"
#include "install/long_names.h"
#include "install/rollback.h"
#include "install/updater.h"
#include "platform/core/text_utils.h"
#include "platform/files/catalog.h"
#include "shell/install_log.h"

namespace {

// An entry that is linked to an action updates the file that the action has found.
Str32 GetFoundFileName(const FileItemRec& item, int index) {
  if (item.locationKind != LocationKind::kMergeInInstallFolder) return item.secondName;
  const std::optional<int> linked = EarlierEntry(item.linkedID, index);
  const bool found =
      linked && gfFiles[*linked].flags.Has(ItemFlag::kSucceeded) && IsTargetAFile(gfFiles[*linked]);
  return found ? gfFiles[*linked].secondName : item.secondName;
}

OSErr UpdateTarget(const FileJob& job, std::string_view name) {
  const Result<FSSpec> place = NamedItemIn(job.folder, name);
  const Result<CatInfo> target = place ? PBGetCatInfoSync(*place) : place.failure();
  if (!target) {
    WriteLogFile3(msg::kLogUpdateFailed, GetMessage(msg::kErrorNotFound));
    WriteLogFile(name, LogEnding::kReturn);
    return target.error();
  }

  // The target, whatever the location: the update file's own name is that of a file in the temporary folder.
  const CFString path = GetFullPathNameLog(job.folder, name);
  const OSErr err = DoUpdate(job.file, *target);
  if (err == noErr) {
    WriteLogFile2(msg::kLogFileUpdated, path);
  } else {
    WriteLogFile3(msg::kLogUpdateFailed, NumToString(err) + " ->");
    WriteLogCFString(path + u'\r');
  }
  return err;
}

}  // namespace

OSErr ApplyUpdateFile(const FileJob& job) {
  const Str32 name = GetFoundFileName(job.item, job.index);
  const OSErr err = UpdateTarget(job, name);
  DiscardUsedUpFile(job.file);
  if (err == noErr || !job.item.HasOption(FileOption::kReportUpdateFailure)) return noErr;

  ParamText(GetMessage(msg::kLogUpdateFailed), name);
  GenericTellUser(msg::kUpdateFailed, err);
  return err == kSkipped ? paramErr : err;  // from a plug-in, -1 is a failure like any other
}
