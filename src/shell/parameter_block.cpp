#include "shell/parameter_block.h"

#include <cstdlib>

#include "archive/catalog.h"
#include "archive/requirements.h"
#include "archive/variables.h"
#include "common/unicode_text.h"
#include "platform/files/folders.h"
#include "quennelbry_plugin.h"
#include "shell/install_log.h"
#include "shell/main_loop.h"
#include "shell/settings.h"

PBExternRec gPBExtern;

// The public header describes these records a second time.
static_assert(sizeof(QnParameters) == sizeof(PBExternRec) && sizeof(QnFileItem) == sizeof(FileItemRec) &&
              sizeof(QnPackage) == sizeof(PackageRec));
static_assert(offsetof(QnParameters, forkMask) == offsetof(PBExternRec, forkMask) &&
              offsetof(QnParameters, appVRefNum) == offsetof(PBExternRec, appVRefNum));
static_assert(offsetof(QnFileItem, installedVRefNum) == offsetof(FileItemRec, installedVRefNum) &&
              offsetof(QnFileItem, fileType) == offsetof(FileItemRec, fileType) &&
              offsetof(QnFileItem, uniqueID) == offsetof(FileItemRec, uniqueID) &&
              offsetof(QnFileItem, packageMap) == offsetof(FileItemRec, packageMap));
static_assert(offsetof(QnPackage, checkState) == offsetof(PackageRec, checkState) &&
              offsetof(QnPackage, level) == offsetof(PackageRec, level));

namespace {

std::string_view TextAt(const uint8_t* lengthByte) {
  return lengthByte ? AsText({lengthByte + 1, *lengthByte}) : std::string_view();
}

void AddStrToLogFile(const uint8_t* text, uint8_t addSpace, uint8_t addReturn) {
  using enum LogEnding;
  WriteLogFile(TextAt(text),
               addSpace ? (addReturn ? kBlankAndReturn : kBlank) : (addReturn ? kReturn : kNone));
}

uint8_t GetVariableCallBack(const uint8_t* name, uint32_t* value) {
  *value = VarName2Value(TextAt(name)).reference();
  return *value != 0;
}

int16_t SetVariable(const uint8_t* name, const uint8_t* value) {
  if (!gInstallVarListP) return noErr;
  return SetVarValue_ROUTINE(TextAt(name), TextAt(value));
}

void AddStrToDebugWindow(const uint8_t* /*text*/, uint8_t /*flag*/) {}

void SetInternals(uint32_t which, uint32_t values) {
  if (which & QN_NO_READ_ME) gPrefBits.Set(PrefBit::kNoReadMe, values & QN_NO_READ_ME);
  if (which & QN_AUTO_START) gAutoStartInstall = values & QN_AUTO_START;
  if (which & QN_QUIT_ONLY_WORDING) {
    gInstallType.volumeFlags.Set(VolumeFlag::kQuitOnlyWording, values & QN_QUIT_ONLY_WORDING);
  }
  if (which & QN_DONE) gDoneFlag = values & QN_DONE;
}

uint8_t ValidateGestaltCallBack(int32_t index, uint8_t* passes) {
  return *passes = index >= 0 && index < std::ssize(gfFiles) && ValidGestalt(gfFiles[index].gestaltCond);
}

int16_t MyFindFolder(int16_t vRefNum, uint32_t folderType, uint8_t createFolder, int16_t* foundVRefNum,
                     uint32_t* foundDirID) {
  const Result<FolderID> folder =
      FindFolder(vRefNum, folderType, createFolder ? kCreateFolder : kDontCreateFolder);
  if (!folder) return folder.error();
  *foundVRefNum = folder->vRefNum;
  *foundDirID = folder->dirID;
  return noErr;
}

char* GetItemLongName(const QnFileItem* entry, uint32_t* encoding) {
  const auto& item = *reinterpret_cast<const FileItemRec*>(entry);
  if (!HasFriendlySlot(item)) return nullptr;
  for (const TextEncoding tried : {kCFStringEncodingUTF8, gEncoding, CFStringGetSystemEncoding()}) {
    if (encoding) *encoding = tried;
    const std::optional<CFString> name = CFStringCreateWithBytes(gFriendlyHdl[item.friendlyIndex], tried);
    if (!name) continue;
    const std::string text = ToUTF8(*name);
    auto* copy = static_cast<char*>(std::calloc(text.size() + 1, 1));
    if (copy) text.copy(copy, text.size());
    return copy;
  }
  return nullptr;
}

QnCallBacks gCallBacks = {AddStrToLogFile, GetVariableCallBack,     SetVariable, AddStrToDebugWindow,
                          SetInternals,    ValidateGestaltCallBack, nullptr,     MyFindFolder,
                          GetItemLongName};

template <typename Record>
MutableByteSpan MemoryOf(std::span<Record> records) {
  return {reinterpret_cast<uint8_t*>(records.data()), records.size_bytes()};
}

}  // namespace

void SetupExternCallBacks() {
  gPBExtern.callBacks = LendAsHandle([] { return MemoryOf(std::span(&gCallBacks, 1)); });
}

void ShowCatalogToExternalCode() {
  gPBExtern.installChoice = static_cast<uint8_t>(gInstallType.defaultInstallChoice);
  gPBExtern.packageCount = gnPackages;
  gPBExtern.packages = LendAsHandle([] { return MemoryOf(std::span(gPackages)); });
  gPBExtern.fileItemCount = gnFiles;
  gPBExtern.fileItems = LendAsHandle([] { return MemoryOf(std::span(gfFiles)); });
  gPBExtern.easyDialog = NewHandle({}).reference();  // a plug-in can see that it exists, but not into it
}
