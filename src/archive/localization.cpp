/*
 * Puts the texts of the chosen language in place of those in the catalog, then opens the resource
 * file for that language. Each kind of translation is a resource whose ID is the language code, so
 * the language must be settled before anything is read. Entries, packages and actions are matched
 * by unique ID, disks by position. What has no translation mostly keeps the catalog's text. For
 * another disk only the resource file is opened, since the catalog has been translated by then.
 */
#include "archive/localization.h"

#include "archive/catalog.h"
#include "archive/language.h"
#include "archive/translation_formats.h"
#include "common/alerts.h"
#include "common/paths.h"
#include "common/resource_files.h"
#include "common/resource_records.h"
#include "platform/core/text_encoding.h"
#include "platform/files/bundles.h"
#include "screens/install_folder.h"
#include "shell/fatal_exit.h"
#include "shell/parameter_block.h"
#include "shell/settings.h"

int16_t gCopyRightLanguage = 0;

namespace {

// Works only after `ChooseLanguageAndRegion`, which turns the language into a resource ID: French,
// number 1, is looked up as 1002.
std::optional<Bytes> GetTranslation(OSType type) { return MyGet1Resource(type, gLanguageCode); }

template <FixedLayout Record>
std::vector<Record> GetTranslations(OSType type, int count) {
  return ReadRecords<Record>(GetTranslation(type).value_or(Bytes()), count);
}

template <size_t N>
void ReplaceName(PascalString<N>& name, std::string_view translation) {
  // An empty translation keeps the catalog's name. A longer one than an entry can hold is cut.
  if (!translation.empty()) name = translation.substr(0, kLongestEntryName);
}

void ReplaceText(Handle& text, ByteSpan translation) {
  DisposeHandle(text);
  text = NewHandle(translation);
}

void localizeFileNames(int count) {
  int expected = 0;  // records usually stand in the catalog's order
  for (const TransFile& record : GetTranslations<TransFile>("tFil"_os, count)) {
    if (record.fileName.empty()) continue;
    const bool isExpected = expected < gnFiles && gfFiles[expected].uniqueID == record.uniqueID;
    const int index = isExpected ? expected : UniqueID2Index(record.uniqueID);
    if (index < 0) continue;
    // After a record for entry 5 the next is expected at 6 and found without a search. A record
    // for an unknown ID leaves the expectation as it was.
    expected = index + 1;

    FileItemRec& item = gfFiles[index];
    if (item.shadowFlags.Has(ShadowFlag::kNotLocalized)) continue;
    // An action's slot holds its own data, such as a sub-launch's options, which a name would spoil.
    if (!item.IsAction() && HasSlot(item)) gFriendlyHdl[item.friendlyIndex] = record.fileName.view();
    ReplaceName(item.name, record.fileName);
  }
}

void localizeFriendlyFileNames(int count) {
  for (const TransFriendlyFile& record : GetTranslations<TransFriendlyFile>("tFfn"_os, count)) {
    const int index = UniqueID2Index(record.uniqueID);
    if (index < 0 || record.friendlyName.empty()) continue;
    FileItemRec& item = gfFiles[index];
    if (item.IsAction() || item.shadowFlags.Has(ShadowFlag::kNotLocalized)) continue;
    if (!HasSlot(item)) {
      // The slot is added at the end, so its index is the size before it grows: with 12 slots the
      // new one is 12.
      item.friendlyIndex = static_cast<int32_t>(gFriendlyHdl.size());
      gFriendlyHdl.emplace_back();
    }
    gFriendlyHdl[item.friendlyIndex] = record.friendlyName;
  }
}

void localizePackNames(int count) {
  for (const TranslatorPackageType& record : GetTranslations<TranslatorPackageType>("tPak"_os, count)) {
    const auto package = std::find_if(gPackages.begin(), gPackages.end(), [&](const PackageRec& each) {
      return each.uniqueID == record.uniqueID;
    });
    // Separators keep what they have. For other packages all three texts are replaced, even by
    // empty ones, unlike the names of entries.
    if (package == gPackages.end() || package->IsSeparator()) continue;
    package->name = record.name.view();
    package->description = record.description.view();
    package->infoText = record.infoText.view();
  }
}

void localizeDiskNames(int count) {
  // These records carry no ID, so the first name goes to the first disk. The limit keeps the loop
  // within the disks there are.
  const std::vector<TransName> names =
      GetTranslations<TransName>("tDsk"_os, std::min<int>(count, gArcnDisks));
  for (size_t i = 0; i < names.size(); ++i) ReplaceName(gArcDiskHdl[i].diskName, names[i]);
}

struct ActionTexts {
  uint16_t uniqueID = 0;
  Str255 name, secondName;
  std::vector<ByteSpan> texts;
};

// A record holds the ID, up to two names, a table of 2-byte text lengths and then the texts back
// to back. Lengths 5 and 0 take 4 bytes, then 5, then none. The texts are spans into the resource,
// which must outlive the record.
ActionTexts ReadActionTexts(ByteReader& reader, const ActionTextFormat& format) {
  ActionTexts record = {.uniqueID = reader.U16()};
  if (format.nameCount == 1) record.name = reader.Read<TransName>().view();
  if (format.nameCount == 2) {
    record.name = reader.Read<Str32>().view();
    record.secondName = reader.Read<Str32>().view();
  }
  ByteReader lengths(reader.Take(format.textCount * sizeof(BeU16)));
  while (!lengths.AtEnd()) record.texts.push_back(reader.Take(lengths.U16()));
  return record;
}

void ApplyActionTexts(const ActionTexts& record, FileItemRec& action) {
  ReplaceName(action.name, record.name);
  ReplaceName(action.secondName, record.secondName);

  // The catalog stores the action's own text last, a translation first.
  std::vector<BeU32*> fields = action.TextFields();
  // Fields a, b, own become own, a, b, so that text i of the record meets field i. The format must
  // not have more texts than the action has fields.
  if (!fields.empty()) std::rotate(fields.begin(), fields.end() - 1, fields.end());
  for (size_t i = 0; i < record.texts.size(); ++i) {
    if (record.texts[i].empty()) continue;
    // A field holds the handle's reference as a number. Replacing the text makes a new handle, so
    // the number has to be written back.
    Handle text(*fields[i]);
    ReplaceText(text, record.texts[i]);
    *fields[i] = text.reference();
  }
}

void localizeActions(const ActionTextFormat& format, int count) {
  const Bytes resource = GetTranslation(format.type).value_or(Bytes());
  for (ByteReader reader(resource); count > 0; --count) {
    const ActionTexts record = ReadActionTexts(reader, format);
    // Records vary in length, so each must be read even when its action is unknown. Once one is
    // cut short, the start of the next can't be told; those already applied stay.
    if (!reader.ok()) return;
    const int index = UniqueID2Index(record.uniqueID);
    // The kind must match as well, because it decides which texts the record carries.
    if (index >= 0 && gfFiles[index].IsAction(format.kind)) ApplyActionTexts(record, gfFiles[index]);
  }
}

// Empty when the resource is missing or cut short.
std::string GetTranslatedString(OSType type, size_t offset = 0) {
  const Bytes resource = GetTranslation(type).value_or(Bytes());
  ByteReader reader(resource);
  reader.Skip(offset);
  return std::string(reader.String());
}

void localizeMiscTextItems() {
  ReplaceName(gDefInstallLoc.name, GetTranslatedString("tDIL"_os));
  ReplaceName(gInstallType.logFileName, GetTranslatedString("tLgN"_os));
  ReplaceName(gInstallFolderName, GetTranslatedString("tMag"_os, sizeof(BeI16)));
}

// The descriptions that external code is given.
void localizeExternalTexts() {
  // Any resource that is present replaces the text, even an empty one.
  if (const std::optional<Bytes> text = GetTranslation("TEXT"_os)) ReplaceText(gPBExtern.easyText, *text);
  if (const std::optional<Bytes> text = GetTranslation("rTxt"_os)) {
    ReplaceText(gPBExtern.uninstallText, *text);
  }
}

void TranslateCatalog() {
  const std::optional<Bytes> resource = GetTranslation("tDat"_os);
  if (!resource) return;
  const auto counts = RecordFrom<TransData>(*resource);
  // Without 'tDat' nothing is translated, but a missing 'tDtx' does not hold up the texts counted
  // in 'tDat'.
  const auto moreCounts = RecordFrom<TransDataEx>(GetTranslation("tDtx"_os).value_or(Bytes()));

  // Goes before the friendly names, as it also writes the file name into an entry's slot, where a
  // friendly name must have the last word.
  localizeFileNames(counts.fileNameCount);
  localizeFriendlyFileNames(counts.friendlyCount);
  localizePackNames(counts.packageCount);
  localizeDiskNames(counts.diskCount);
  localizeActions(kMessageTexts, counts.messageCount);
  localizeActions(kFindTexts, counts.findCount);
  localizeActions(kRenameTexts, counts.renameCount);
  localizeActions(kDeleteTexts, counts.deleteCount);
  localizeActions(kMoveTexts, counts.moveCount);
  localizeActions(kAliasTexts, counts.aliasCount);
  localizeActions(kCopyTexts, counts.copyCount);
  localizeMiscTextItems();
  localizeActions(kSubLaunchTexts, moreCounts.subLaunchCount);
  localizeActions(kLaunchURLTexts, moreCounts.launchURLCount);
  localizeActions(kEditTextTexts, moreCounts.editTextCount);
  localizeActions(kDockTexts, moreCounts.dockCount);
  localizeActions(kPermissionsTexts, moreCounts.permissionsCount);
  localizeActions(kScriptTexts, moreCounts.scriptCount);
  localizeExternalTexts();
}

Result<RefNum> OpenLocalizedFileIn(std::string_view folder) {
  const Result<CFBundle> bundle = CFBundleGetMainBundle();
  if (!bundle) return bundle.failure();
  const Result<FSSpec> file = bundle->FindResource(MacRomanToUTF8(folder) + "/Localized.rsrc");
  if (!file) return file.failure();
  return FSOpenResourceFile(*file);
}

void OpenLocalizedFile(ResSlot slot) {
  const std::optional<Bytes> folder = GetTranslation("ILrs"_os);
  if (!folder || folder->size() >= sizeof(Str255)) return;
  gCopyRightLanguage = CurrentLanguage();

  const Result<RefNum> file = OpenLocalizedFileIn(ByteReader(*folder).String());
  // A language that names a folder must have its file there. If it can't be opened, the user is
  // told and the run ends.
  if (!file) {
    GenericTellUser(msg::kCannotCreateFile, nsvErr);
    MyExitToShell(nsvErr);
  }
  SetResArray(slot, *file, 0);
}

}  // namespace

void DoDynamicLocalization(LocalizationPass pass) {
  // The language is settled already. Choosing again would add `kLanguageIDBase` twice, turning
  // French's 1002 into 2003, and translations would be sought under the wrong ID.
  if (pass == LocalizationPass::kOtherDisk) return OpenLocalizedFile(ResSlot::kSegment);
  ChooseLanguageAndRegion();
  TranslateCatalog();
  OpenLocalizedFile(ResSlot::kApplication);
}
