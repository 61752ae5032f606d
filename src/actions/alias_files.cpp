#include "actions/alias_files.h"

#include "actions/copy_and_move.h"
#include "actions/item_tests.h"
#include "actions/replace_existing.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/results.h"
#include "common/unicode_text.h"
#include "install/permissions.h"
#include "install/replace_rules.h"
#include "platform/core/text_utils.h"
#include "platform/files/aliases.h"
#include "platform/files/bundles.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "platform/system/processes.h"
#include "platform/ui/icons.h"

namespace {

constexpr OSType kFolderAliasType = "fdrp"_os;
constexpr OSType kApplicationAliasType = "adrp"_os;
constexpr OSType kPackageAliasType = "fapa"_os;

constexpr ResID kAliasRecordID = 0;
constexpr ResID kCustomIconID = -16455;
constexpr OSType kIconFamilyResource = "icns"_os;
constexpr OSType kCustomIconTypes[] = {"icl8"_os, "ICN#"_os, "ics#"_os, "ics8"_os, kIconFamilyResource};

constexpr uint16_t kAliasFileMode = 0775;

void SetAliasBundleTypeCreator(const FSSpec& folder, FInfo& alias) {
  const Result<CFBundle> bundle = CFBundle::Create(folder);
  if (!bundle) return;
  if (bundle->InfoString("CFBundlePackageType")) alias.fdType = kPackageAliasType;
  if (const std::optional<std::string> signature = bundle->InfoString("CFBundleSignature")) {
    alias.fdCreator = StringToOSType(UTF8ToMacRoman(*signature));
  }
}

FInfo AliasFinderInfo(const CatInfo& target) {
  FInfo alias;
  alias.fdFlags = kIsAlias;
  alias.fdLocation = kKeepLocation;
  if (target.isFolder) {
    alias.fdType = kFolderAliasType;
    alias.fdCreator = kFinderSignature;
    SetAliasBundleTypeCreator(target.spec, alias);
  } else if (!target.IsSymbolicLink()) {  // a link's type and creator would make the alias a link too
    const OSType type = target.finderInfo.fdType;
    alias.fdType = type == kApplicationType ? kApplicationAliasType : type;
    alias.fdCreator = target.finderInfo.fdCreator;
    if (target.HasFinderFlag(kHasCustomIcon)) alias.fdFlags |= kHasCustomIcon;
  }
  return alias;
}

// Made in Unicode, since the pattern and the target's name need not share an encoding, and cut in the UTF-8
// of the name on disk, after a whole character.
std::string AliasName(const FileItemRec& entry, const FSSpec& target) {
  const Str255 pattern =
      entry.secondName.empty() ? GetMessage(msg::kAliasNamePattern) : Str255(entry.secondName);
  const CFString name =
      MyCFParamText(MyCFStringCreateWithBytes(pattern), {CFStringCreateNameFromFSSpec(target)});
  return ToUTF8Within(name, Str31::capacity());
}

OSErr ClearWayForAlias(const FSSpec& alias, const CatInfo& target, FileItemRec entry) {
  // The replace rule must not clear away the very item that the alias is for.
  if (alias == target.spec || LiesWithin(target.spec.parent(), alias)) return dupFNErr;
  entry.name = alias.name.view();
  return ReplaceFile(alias, entry, entry.replaceFlags);
}

void CopyCustomIcons(const FSSpec& file, ResourceMap& alias) {
  const Result<ResourceMap> resources = ReadResourceFork(file);
  if (!resources) return;
  for (const OSType type : kCustomIconTypes) {
    if (const Resource* icon = resources->Find(type, kCustomIconID)) {
      alias.Add({.type = type, .id = kCustomIconID, .data = icon->data});
    }
  }
}

bool AddBundleIcons(const FSSpec& folder, ResourceMap& alias) {
  Bytes family = IconRefToIconFamily(GetIconRefFromFile(folder));
  if (family.empty()) return false;
  alias.Add({.type = kIconFamilyResource, .id = kCustomIconID, .data = std::move(family)});
  return true;
}

OSErr WriteAliasResources(const FSSpec& alias, const CatInfo& target) {
  Result<Bytes> record = NewAlias(target.spec);
  if (!record) return record.error();

  ResourceMap resources;
  if (!target.isFolder && target.HasFinderFlag(kHasCustomIcon)) CopyCustomIcons(target.spec, resources);
  const bool hasFolderIcon = target.isFolder && AddBundleIcons(target.spec, resources);
  resources.Add({.type = rAliasType, .id = kAliasRecordID, .data = std::move(*record)});
  if (OSErr err = WriteResourceFork(alias, resources)) return err;
  if (hasFolderIcon) FSpSetHasCustomIcon(alias);
  return noErr;
}

OSErr CreateAlias(const FSSpec& alias, std::string_view name, const CatInfo& target) {
  if (OSErr err = CreateFile(alias, AliasFinderInfo(target))) return err;
  if (OSErr err = WriteAliasResources(alias, target)) {
    DeleteFile(alias);
    if (err != kSkipped && err != kUserStopped) {
      ParamText(name);
      GenericTellUser(msg::kCannotCreateFile, err);
    }
    return err;
  }
  SetUnixPrivs(alias, kAliasFileMode);
  return noErr;
}

}  // namespace

OSErr MakeAliasFile(const ActionSite& site, const FSSpec& item) {
  const Result<CatInfo> target = GetCatalogNameInfo(item);
  if (!target) return target.error();
  const std::string name = AliasName(site.entry, target->spec);
  if (!IsValidItemName(name)) return bdNamErr;  // a name such as ".." would put the alias outside its folder

  const Result<FolderID> folder = GetMoveToLocation(site, site.current.vRefNum, msg::kPromptAlias, name);
  if (!folder) return folder.error();
  site.entry.SetInstalledFolder(*folder);

  // It has its Unicode name from the start, so that the replace rule sees the item that is really in the way.
  const Result<FSSpec> alias = UnicodeItemIn(*folder, FromUTF8(name));
  if (!alias) return alias.error();
  return RetryAfterClearing([&] { return CreateAlias(*alias, name, *target); },
                            [&] { return ClearWayForAlias(*alias, *target, site.entry); });
}
