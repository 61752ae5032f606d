#include "install/replace_rules.h"

#include "actions/bundle_versions.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/results.h"
#include "install/destination_folders.h"
#include "install/moved_items.h"
#include "install/replace_questions.h"
#include "install/run_flags.h"
#include "platform/core/byte_stream.h"
#include "platform/files/resources.h"

bool gReplaceAll = false;

namespace {

constexpr uint16_t kFinalWithoutBuild = 0x8000;  // the low half of a version
constexpr uint32_t kHighestBuild = 0xFF;

uint32_t ValueOfEntry(const FileItemRec& item, ReplaceBasis basis) {
  if (item.IsAction(ActionKind::kMakeAlias)) return UINT32_MAX;
  if (basis == ReplaceBasis::kVersion) return FixFileVersion(item.version);
  return basis == ReplaceBasis::kCreationDate ? item.creationDate : item.modificationDate;
}

uint32_t ValueOnDisk(const CatInfo& old, ReplaceBasis basis) {
  if (basis == ReplaceBasis::kVersion) {
    return old.isFolder ? FixFileVersion(GetBundleVersion(old.spec).value_or(0)) : GetFileVers(old.spec);
  }
  return basis == ReplaceBasis::kCreationDate ? old.creationDate : old.modificationDate;
}

bool Differs(const FileItemRec& item, const CatInfo& old) {
  return item.IsAction(ActionKind::kMakeAlias) || item.modificationDate != old.modificationDate ||
         item.creationDate != old.creationDate || item.dataLength != old.dataLength ||
         item.rsrcLength != old.rsrcLength || item.fileType != old.finderInfo.fdType ||
         item.fileCreator != old.finderInfo.fdCreator ||
         ((item.finderFlags ^ old.finderInfo.fdFlags) & ~kHasBeenInited) != 0;
}

bool RuleReplaces(const FileItemRec& item, const CatInfo& old, ReplaceFlags flags) {
  const auto order = [&] { return ValueOfEntry(item, flags.basis()) <=> ValueOnDisk(old, flags.basis()); };
  switch (flags.rule()) {
    using enum ReplaceRule;
    case kIfNewer:
    case kOnlyExistingIfNewer: return std::is_gt(order());
    case kIfNewerOrSame: return std::is_gteq(order());
    case kIfOlderOrSame: return std::is_lteq(order());
    case kIfOlder: return std::is_lt(order());
    case kIfDifferent: return Differs(item, old);
    case kAlways: return true;
    default: return false;
  }
}

OSErr LetUserDecide(const FileItemRec& item) {
  while (!gReplaceAll) {
    switch (MyReplaceAlert(item)) {
      case ReplaceAnswer::kKeep: return kSkipped;
      case ReplaceAnswer::kReplace: return noErr;
      case ReplaceAnswer::kReplaceAll: gReplaceAll = true; break;
      case ReplaceAnswer::kStop:
        if (VerifyAbort()) return kUserStopped;
    }
  }
  return noErr;
}

OSErr Decide(const FileItemRec& item, const CatInfo& old, ReplaceFlags flags) {
  if (flags.rule() == ReplaceRule::kAsk) return LetUserDecide(item);
  if (RuleReplaces(item, old, flags)) return noErr;
  // The question of the rule that only replaces is about a missing item.
  const bool asks = flags.asksWhenRefused() && flags.rule() != ReplaceRule::kOnlyExistingIfNewer;
  return asks && ForceReplaceAsk(flags.rule(), item) ? noErr : kSkipped;
}

bool BelongsToThisRun(const FileItemRec& item) {
  return !item.IsAction() ||
         item.HasActionFlag(gIsUnInstall ? ActionFlag::kRunOnUninstall : ActionFlag::kRunOnInstall);
}

}  // namespace

OSErr ReplaceFile(const FSSpec& existing, FileItemRec& item, ReplaceFlags flags) {
  // Before anything is moved: an action that does not run now must not take the user's item aside.
  if (!BelongsToThisRun(item)) return kSkipped;
  const Result<CatInfo> old = GetCatalogNameInfo(existing);
  if (!old) return old.error();
  if (OSErr err = Decide(item, *old, flags)) return err;
  if (flags.keepsOldItem()) return RenameExisting(existing);

  if (item.IsFile()) {
    item.finderLocation = std::bit_cast<BeU32>(old->finderInfo.fdLocation);
    item.finderFlags |= kHasBeenInited;
  }
  const bool isSystemItem = GoesOutsideInstallFolder(item) && existing.vRefNum == gSystemFolder.vRefNum;
  return MoveItemAside(existing, isSystemItem ? LastResort::kMovedItemsFolder : LastResort::kNone);
}

OSErr ReplaceRuleAllows(const FSSpec& existing, const FileItemRec& item) {
  const Result<CatInfo> old = GetCatalogNameInfo(existing);
  return old ? Decide(item, *old, item.replaceFlags) : old.error();
}

OSErr FileFolderReplace(const FileItemRec& item, const FSSpec& place, ItemKind arriving) {
  const Message question =
      arriving == ItemKind::kFolder ? msg::kAskReplaceFileWithFolder : msg::kAskReplaceFolderWithFile;
  // Moved aside, not deleted, so that a rollback after a later failure can bring the user's item back.
  return ForceReplaceAsk2(question, item) ? MoveItemAside(place) : kUserStopped;
}

OSErr CheckReplaceExists(bool hasNamesake, const FileItemRec& item) {
  const ReplaceFlags flags = item.replaceFlags;
  if (flags.rule() != ReplaceRule::kOnlyExistingIfNewer || hasNamesake) return noErr;
  return flags.asksWhenRefused() && ForceReplaceAsk(flags.rule(), item) ? noErr : kSkipped;
}

uint32_t FixFileVersion(uint32_t version) {
  return LowHalf(version) == kFinalWithoutBuild ? version | kHighestBuild : version;
}

uint32_t GetFileVers(const FSSpec& file) {
  const Result<ResourceMap> resources = ReadResourceFork(file);
  const Resource* version = resources ? resources->Find("vers"_os, 1) : nullptr;
  return version ? FixFileVersion(ByteReader(version->data).U32()) : 0;
}
