#include "install/updater.h"

#include <algorithm>

#include "common/dialog_utils.h"
#include "install/moved_items.h"
#include "install/permissions.h"
#include "install/rollback.h"
#include "platform/core/handles.h"
#include "platform/core/scope_exit.h"
#include "platform/files/resources.h"
#include "platform/system/plug_ins.h"
#include "screens/progress.h"
#include "shell/run_state.h"

namespace {

constexpr std::string_view kUpdaterName = "Updater_XCMD.bundle";
constexpr int16_t kBlockVersion = 150;
constexpr int16_t kTargetWasMovedAside = 14;  // it now lies at the output file

// include/quennelbry_plugin.h describes these two to the plug-in's author.
struct StoredSpec {
  BeI16 vRefNum;
  BeI32 parID;
  Str63 name;
};

struct UpdaterBlock {
  BeI16 version = kBlockVersion;
  Handle updateFile, targetFile, outputFile;
  BeI16 flags;
  Handle startCursor, stopCursor, handleEvents, writeDebugText;
  Handle progressDialog, fileProgressBar;
};
static_assert(sizeof(StoredSpec) == 70 && sizeof(UpdaterBlock) == 40);

using UpdateProc = int16_t (*)(UpdaterBlock*);

UpdateProc gUpdateProcPtr = nullptr;
uint8_t gFileBarPercent = 0;  // the plug-in writes it

// Clicks and keys are dropped, since nothing can stop the plug-in. Apple events wait until it has returned.
void UpdateCallBack() {
  for (EventRecord event; GetNextEvent(kAllButHighLevelMask, event);) {
    if (event.what != updateEvt) continue;
    BeginUpdate(event.window);
    DrawDialog(event.window);
  }
  SetPatchBarValue(gFileBarPercent);
}

void Write2DebugWindow(const uint8_t* /*text*/, uint8_t /*flag*/) {}

UpdateProc LoadUpdaterBundle() {
  const Result<CFBundle> installer = CFBundleGetMainBundle();
  const Result<FolderID> resources = installer ? installer->ResourcesFolder() : installer.failure();
  const Result<CFBundle> bundle =
      resources ? CFBundle::Create(ItemIn(*resources, kUpdaterName)) : resources.failure();
  return bundle ? reinterpret_cast<UpdateProc>(CFBundleGetFunctionPointerForName(*bundle, "main")) : nullptr;
}

// The references of one call, which name nothing once it has returned.
class Loans {
 public:
  Loans() = default;
  Loans(const Loans&) = delete;
  Loans& operator=(const Loans&) = delete;
  ~Loans() { std::ranges::for_each(handles_, DisposeHandle); }

  template <typename T>
  Handle Of(T& object) {
    const MutableByteSpan bytes =
        std::span(reinterpret_cast<uint8_t*>(&object), reinterpret_cast<uint8_t*>(&object + 1));
    return handles_.emplace_back(LendAsHandle([bytes] { return bytes; }));
  }

 private:
  std::vector<Handle> handles_;
};

struct UpdateResult {
  OSErr error = noErr;
  bool movedTargetAside = false;
  FSSpec output;
};

UpdateResult CallUpdater(UpdateProc updater, const FSSpec& updateFile, const FSSpec& target) {
  StoredSpec files[] = {{updateFile.vRefNum, updateFile.parID, updateFile.name},
                        {target.vRefNum, target.parID, target.name},
                        {}};
  auto& [storedUpdate, storedTarget, output] = files;
  void (*setCursor)() = SetArrowCursor;
  void (*handleEvents)() = UpdateCallBack;
  auto* writeDebugText = Write2DebugWindow;
  DialogRef dialog = gProgressDialog;

  Loans loans;
  UpdaterBlock block = {.updateFile = loans.Of(storedUpdate),
                        .targetFile = loans.Of(storedTarget),
                        .outputFile = loans.Of(output),
                        .startCursor = loans.Of(setCursor),
                        .stopCursor = loans.Of(setCursor),
                        .handleEvents = loans.Of(handleEvents),
                        .writeDebugText = loans.Of(writeDebugText),
                        .progressDialog = loans.Of(dialog),
                        .fileProgressBar = loans.Of(gFileBarPercent = 0)};
  const CurResFileKeeper keeper;
  UseResFile(gAppResRefNum);
  const OSErr err = updater(&block);
  return {err, block.flags == kTargetWasMovedAside, {output.vRefNum, output.parID, output.name}};
}

// The updated file is dropped only when there is an old one to take its place.
OSErr MoveUpdateItemBack(const FSSpec& keptFile, const CatInfo& before) {
  const FSSpec& place = before.spec;
  if (keptFile == place || keptFile.vRefNum != place.vRefNum || !ItemExists(keptFile)) return fnfErr;
  DiscardItem(place);
  if (OSErr err = MoveItemBack(keptFile, place)) return err;
  FSSetPermissions(place, before.permissions);
  return PBSetCatInfoSync(place, {.finderInfo = before.finderInfo,
                                  .creationDate = before.creationDate,
                                  .modificationDate = before.modificationDate});
}

void AddUpdateTrashedItem(const FSSpec& keptFile, const CatInfo& before) {
  RecordUndoStep(before.spec, [=] { return MoveUpdateItemBack(keptFile, before); });
}

}  // namespace

OSErr DoUpdate(const FSSpec& updateFile, const CatInfo& target) {
  if (target.IsSymbolicLink()) return paramErr;  // the plug-in would write through it
  if (!gUpdateProcPtr) gUpdateProcPtr = LoadUpdaterBundle();
  if (!gUpdateProcPtr) return resNotFound;

  SetProgressReadWrite(msg::kStateUpdating);
  SetProgressFileName(target.spec.name);
  SetPatchBarProc(FileBar::kBlank);
  const UpdateResult result = CallUpdater(gUpdateProcPtr, updateFile, target.spec);
  SetPatchBarProc(FileBar::kLive);
  SetArrowCursor();
  if (result.error != noErr) return result.error;

  FSSetPermissions(target.spec, target.permissions);
  if (result.output.name.empty()) return noErr;
  FSSetMode(result.output, target.permissions.mode);
  SetOwnerToUser(result.output, 0);
  if (result.movedTargetAside) AddUpdateTrashedItem(result.output, target);
  return noErr;
}
