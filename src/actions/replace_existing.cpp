#include "actions/replace_existing.h"

#include "actions/item_tests.h"
#include "archive/file_item.h"
#include "common/file_layer.h"
#include "install/replace_rules.h"
#include "install/rollback.h"

namespace {

OSErr ProcessReplace(const FSSpec& arriving, const FSSpec& existing, const FileItemRec& action) {
  const Result<CatInfo> info = GetCatalogNameInfo(arriving);
  if (!info) return info.error();
  // Clearing it away would take the arriving item with it.
  if (existing == arriving || LiesWithin(arriving.parent(), existing)) return dupFNErr;

  // The rules compare an entry with what is on disk, so the action poses as the entry of the arriving item.
  FileItemRec entry = action;
  entry.name = entry.secondName = existing.name.view();
  if (action.replaceFlags.basis() == ReplaceBasis::kVersion) entry.version = GetFileVers(arriving);
  entry.creationDate = info->creationDate;
  entry.modificationDate = info->modificationDate;
  entry.dataLength = info->dataLength;
  entry.rsrcLength = info->rsrcLength;
  entry.fileType = info->finderInfo.fdType;
  entry.fileCreator = info->finderInfo.fdCreator;
  entry.finderFlags = info->finderInfo.fdFlags;
  return ReplaceFile(existing, entry, action.replaceFlags);
}

}  // namespace

OSErr RetryAfterClearing(const std::function<OSErr()>& attempt, const std::function<OSErr()>& clearWay) {
  if (OSErr err = attempt(); err != dupFNErr) return err;
  const size_t journalStart = JournalEnd();
  if (OSErr err = clearWay()) return err;
  const JournalRange clearing = {journalStart, JournalEnd()};
  const OSErr err = attempt();
  if (err != noErr) UndoSteps(clearing);
  return err;
}

OSErr RetryAfterReplacing(const FSSpec& arriving, const FSSpec& existing, const FileItemRec& action,
                          const std::function<OSErr()>& attempt) {
  return RetryAfterClearing(attempt, [&] { return ProcessReplace(arriving, existing, action); });
}
