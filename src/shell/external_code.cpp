#include "shell/external_code.h"

#include <algorithm>
#include <map>

#include "actions/action_entries.h"
#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "archive/language.h"
#include "archive/selection_size.h"
#include "archive/variables.h"
#include "common/paths.h"
#include "common/resource_files.h"
#include "common/results.h"
#include "common/strings.h"
#include "common/unicode_text.h"
#include "install/long_names.h"
#include "install/moved_items.h"
#include "install/segments.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "platform/system/plug_ins.h"
#include "platform/system/scripts.h"
#include "quennelbry_plugin.h"
#include "screens/destination.h"
#include "screens/easy_items.h"
#include "screens/easy_screen.h"
#include "shell/install_log.h"
#include "shell/main_loop.h"
#include "shell/privileges.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"

bool gHasPackageXCod = false;

namespace {

constexpr std::string_view kPlugInSuffix = ".bundle";
constexpr std::string_view kScriptVariable = "ShellVar";
constexpr size_t kLongestScriptVariable = 255;  // bytes of its value that a script is given
constexpr Ticks kActivationTicks = 10;

// Null where the plug-in is missing or broken.
std::map<CodeMessage, const QnPlugIn*> gSpecialCodesTypes;
std::map<int, const QnPlugIn*> gArchivePlugIns;  // by the index in `gCodes`, once loaded

bool StopRequested() { return gPBExtern.flags.Has(ExternFlag::kStop); }

// ---- Plug-ins

const QnPlugIn* MyLoadPlugIn(std::string_view name) {
  const Result<CFBundle> installer = CFBundleGetMainBundle();
  const Result<FolderID> folder = installer ? installer->PlugInsFolder() : installer.failure();
  if (!folder) return nullptr;
  const Result<FSSpec> item =
      FSMakeFSRefUnicode(*folder, MyCFStringCreateWithPascalString(name, TryFirst::kInstallerEncoding));
  const Result<CFBundle> bundle = item ? CFBundle::Create(*item) : item.failure();
  if (!bundle) return nullptr;
  return static_cast<QnPlugIn*>(CFPlugInCreateInterface(*bundle, QN_PLUGIN_TYPE_ID, QN_PLUGIN_INTERFACE_ID));
}

// One that could not be loaded is looked for again at its next call.
const QnPlugIn* GetBundleXCode(int index) {
  const QnPlugIn*& plugIn = gArchivePlugIns[index];
  if (!plugIn) plugIn = MyLoadPlugIn(gCodes[index].codeName);
  return plugIn;
}

void CallPlugIn(const QnPlugIn& plugIn) {
  plugIn.functions->run(reinterpret_cast<QnParameters*>(&gPBExtern));
}

// ---- Scripts

// The entry of the current call, or for a folder the destination of the call. Empty when it has no place.
std::string ItemPathForScript(const FileItemRec& item) {
  const bool isFolder = item.IsAction() ? IsTargetAFolder(item) : item.IsFolder();
  const Result<FSSpec> place =
      isFolder ? ItemIn(item.installedFolder(), {}) : EntryItemIn(item.installedFolder(), item);
  return place ? FSRefMakePath(*place).value_or({}) : std::string();
}

void DoScript(ByteSpan compiledScript) {
  if (!gHasAppleScript) return;
  EventRecord activation;
  WaitNextEvent(activMask, activation, kActivationTicks);
  AsConsoleUser([&] { return OSALoadExecute(compiledScript); });
}

// ---- The dispatcher

enum class CodeOutcome { kRan, kSkipped, kMissing };

// A record without a kind stands for no code at all. A code resource of a kind that is not run counts as run.
CodeOutcome RunCode(int index, CodeMessage message) {
  const CodeRec& code = gCodes[index];
  if (NameEndsWith(kPlugInSuffix, code.codeName)) {
    gPBExtern.codeValue = code.codeValue;
    const QnPlugIn* plugIn = GetBundleXCode(index);
    if (!plugIn) return CodeOutcome::kMissing;
    CallPlugIn(*plugIn);
    return CodeOutcome::kRan;
  }
  if (code.codeKind == 0) return CodeOutcome::kSkipped;

  const std::optional<Bytes> resource = MyGet1Resource(code.codeKind, code.resID);
  if (!resource) return CodeOutcome::kMissing;
  gPBExtern.codeValue = code.codeValue;
  if (code.codeKind == kAppleScriptCode) DoScript(*resource);
  if (code.codeKind == kShellScriptCode &&
      ExecuteScript(AsText(*resource), code.codeValue, message) != noErr) {
    gPBExtern.flags.Set(ExternFlag::kStop);
  }
  return CodeOutcome::kRan;
}

void RunSelectedCodes(CodeMask mask, CodeMessage message) {
  const CurResFileKeeper resources;
  const bool isAboutEntry = message == CodeMessage::kBeforeItem || message == CodeMessage::kAfterItem ||
                            message == CodeMessage::kItemSize;
  if (isAboutEntry && gResRefNum != kResFileNotOpened && gResRefNum != gAppResRefNum) UseSubResFile();

  for (int index = 0; index < std::ssize(gCodes); ++index) {
    if (!mask.Has(index)) continue;
    switch (RunCode(index, message)) {
      case CodeOutcome::kRan:
        // Every code gets its chance to clean up after a run.
        if (StopRequested() && message != CodeMessage::kRunEnds) return;
        break;
      case CodeOutcome::kSkipped: break;
      case CodeOutcome::kMissing:
        if (CheckPrefBit(PrefBit::kSkipMissingCode)) break;
        if (message != CodeMessage::kItemSize) gPBExtern.flags.Set(ExternFlag::kStop);
        return;
    }
  }
}

void FillParameters(FolderID destination, CodeMessage message) {
  gPBExtern.message = message;
  gPBExtern.logRefNum = gLogRefNum;
  gPBExtern.event = {gEvent.what, gEvent.message, gEvent.when, gEvent.where, gEvent.modifiers};
  gPBExtern.fileItem.SetInstalledFolder(destination);
}

void ShowInstallChoiceInFlags() {
  const int choice = CurrentInstallChoice();
  gPBExtern.flags.Clear(ExternFlag::kScratch);
  gPBExtern.flags.Set(ExternFlag::kCustom, choice != 0 && choice == gCustomItem);
  gPBExtern.flags.Set(ExternFlag::kUninstall, choice != 0 && choice == gUnInstallItem);
}

void TakeBackEvent() {
  const StoredEvent& event = gPBExtern.event;
  gEvent.what = static_cast<EventKind>(event.what.value());
  gEvent.message = event.message;
  gEvent.when = event.when;
  gEvent.where = event.where;
  gEvent.modifiers = event.modifiers;
}

OSErr Dispatch(FileItemRec* item, FolderID& destination, CodeMask mask, CodeMessage message) {
  gPBExtern.forkMask = ForkMask::kBoth;
  if (!mask.Any()) return noErr;

  if (item) gPBExtern.fileItem = *item;
  FillParameters(destination, message);
  ShowInstallChoiceInFlags();
  RunSelectedCodes(mask, message);

  if (item) *item = gPBExtern.fileItem;
  destination = gPBExtern.fileItem.installedFolder();
  TakeBackEvent();
  if (gPBExtern.flags.Has(ExternFlag::kWantsMovedFolder) && gPBExtern.movedVRefNum == 0) {
    [[maybe_unused]] const Result<FolderID> folder = CreateMovedFolder();
  }
  return StopRequested() ? kUserStopped : noErr;
}

void ChooseDestination(FolderID destination) {
  gReply.vRefNum = destination.vRefNum;
  gDirID = destination.dirID;
}

}  // namespace

void InitSpecialXCodes() {
  gSpecialCodesTypes = {{CodeMessage::kChooseLanguage, MyLoadPlugIn("DynamicXCod.bundle")},
                        {CodeMessage::kPackagesChanged, MyLoadPlugIn("PackChangedXcod.bundle")},
                        {CodeMessage::kStartupDone, MyLoadPlugIn("PostInit.bundle")}};
  gHasPackageXCod = gSpecialCodesTypes[CodeMessage::kPackagesChanged] != nullptr;
}

OSErr CheckCodeResource(FileItemRec& item, FolderID& destination, CodeMask mask, CodeMessage message) {
  return Dispatch(&item, destination, mask, message);
}

OSErr CheckCodeResource(CodeMask mask, CodeMessage message) {
  FolderID destination = ChosenDestination();
  const OSErr result = Dispatch(nullptr, destination, mask, message);
  ChooseDestination(destination);
  return result;
}

OSErr CheckCodeResource(CodeMessage message) {
  gPBExtern.forkMask = ForkMask::kBoth;
  FillParameters(ChosenDestination(), message);
  if (message == CodeMessage::kChooseLanguage) gPBExtern.itemHit = gLanguageCode;
  if (message == CodeMessage::kPackagesChanged) gPBExtern.itemHit = 0;
  if (const QnPlugIn* plugIn = gSpecialCodesTypes[message]) {
    gPBExtern.codeValue = 0;
    CallPlugIn(*plugIn);
  }
  ChooseDestination(gPBExtern.fileItem.installedFolder());
  if (StopRequested()) return kUserStopped;

  if (message == CodeMessage::kChooseLanguage) gLanguageCode = gPBExtern.itemHit;
  if (message == CodeMessage::kPackagesChanged && gPBExtern.itemHit != 0) {
    gRecalcSelSize = true;
    DrawCustomInstallItems(gEasyDialog, kEasyContentItem);
  }
  return noErr;
}

OSErr ExecuteScript(std::string_view script, uint32_t codeValue, CodeMessage message) {
  if (message == CodeMessage::kItemSize) return noErr;
  std::string text(script);
  std::ranges::replace(text, '\r', '\n');

  const FileItemRec& item = gPBExtern.fileItem;
  const bool hasItem = message == CodeMessage::kBeforeItem || message == CodeMessage::kAfterItem;
  const std::string arguments[] = {
      hasItem ? ItemPathForScript(item) : "",
      hasItem ? ToUTF8(MyCFStringCreateWithBytes(item.name)) : "",
      std::string(VarName2Value(kScriptVariable).text().substr(0, kLongestScriptVariable)),
      NumToString(static_cast<int32_t>(codeValue)),
  };
  return RunShellScript(text, arguments);
}
