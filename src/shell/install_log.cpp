#include "shell/install_log.h"

#include "archive/catalog.h"
#include "archive/variables.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/resource_files.h"
#include "common/strings.h"
#include "common/unicode_text.h"
#include "install/run_flags.h"
#include "platform/core/byte_stream.h"
#include "platform/core/clock.h"
#include "platform/core/text_utils.h"
#include "shell/log_file.h"
#include "shell/run_state.h"
#include "shell/settings.h"

RefNum gLogRefNum = 0;
OSType gLogType = "TEXT"_os;
OSType gLogCreator = "text"_os;
Str255 gLeftQuote;
Str255 gRightQuote;

namespace {

constexpr ResID kTypeAndCreatorID = 1000;
constexpr size_t kSeparatorLength = 32;
constexpr char16_t kByteOrderMark = 0xFEFF;

std::optional<LogFile> gLog;

void WriteLabel(Message label, LogEnding ending) { WriteLogFile(GetMessage(label), ending); }

void WriteDateAndTime(LogEnding ending) {
  const MacDate now = GetDateTime();
  WriteLogFile(DateString(now) + " " + TimeString(now), ending);
}

void WriteHeader() {
  WriteDateAndTime(LogEnding::kBlank);
  WriteLabel(msg::kLogStarted, LogEnding::kReturn);
  WriteLogCFString(gArcName + u'\r');
  const Message kind = gIsUnInstall   ? msg::kLogUninstall
                       : gEasyInstall ? msg::kLogEasyInstall
                                      : msg::kLogCustomInstall;
  WriteLogFile2(msg::kLogKind, GetMessage(kind));
  if (gEasyInstall) return;

  WriteLabel(msg::kLogPackages, LogEnding::kReturn);
  for (const PackageRec& package : gPackages) {
    if (package.checkState == CheckState::kOn) WriteLogFile(package.name, LogEnding::kReturn);
  }
}

// Gives the log that was open.
std::optional<LogFile> Close() {
  CloseFile(std::exchange(gLogRefNum, 0));
  return std::exchange(gLog, std::nullopt);
}

}  // namespace

void GetTextFileTypeCreator() {
  const Bytes resource = MyGet1Resource("LgTC"_os, kTypeAndCreatorID).value_or(Bytes());
  if (resource.size() < 2 * sizeof(OSType)) return;
  ByteReader reader(resource);
  gLogType = reader.U32();
  gLogCreator = reader.U32();
}

// A log that could not be made is tried again with the next item that is made.
void CreateLogFile(FolderID near) {
  if (gLog || !gInstallType.flowFlags.Has(FlowFlag::kWriteLog)) return;
  const Result<LogFile> log = OpenLogFile(near);
  if (!log) return;
  gLog = *log;
  gLogRefNum = log->fork;

  if (log->oldLength == 0) WriteLogCFString({&kByteOrderMark, 1});
  if (gInstallType.logExistsMode == LogExistsMode::kAppend) {
    WriteLogFile(std::string(kSeparatorLength, '_'), LogEnding::kReturn);
  }
  WriteHeader();
}

void CloseLogFile(std::optional<Message> label) {
  WriteDateAndTime(LogEnding::kReturn);
  WriteLogFile(label ? GetMessage(*label) : Str255(), LogEnding::kReturn);
  const std::optional<LogFile> log = Close();
  // An uninstall makes no folder for its log, which a move would take out of the user's logs to the root.
  if (log && log->isInTransit) MoveLogToOtherFolder(log->spec);
}

void DiscardLogFile() {
  // What earlier runs have logged is not this one's to delete.
  if (gLog && gLog->oldLength != 0) SetEOF(gLogRefNum, gLog->oldLength);
  const std::optional<LogFile> log = Close();
  if (log && log->oldLength == 0) DeleteLogFile(*log);
}

void LeaveLogFile() { Close(); }

void WriteLogFile(std::string_view text, LogEnding ending) {
  if (gLogRefNum == 0) return;
  Str255 replaced = text;
  ReplaceVarsInStr_ROUTINE(replaced);
  CFString line;
  MyCFStringAppendPascalString(line, replaced, TryFirst::kUTF8);
  std::erase(line, kByteOrderMark);
  if (ending == LogEnding::kBlank || ending == LogEnding::kBlankAndReturn) line += u' ';
  if (ending == LogEnding::kReturn || ending == LogEnding::kBlankAndReturn) line += u'\r';
  WriteLogCFString(line);
}

void WriteLogCFString(CFStringView text) {
  if (gLogRefNum == 0) return;
  ByteWriter bytes;
  for (const char16_t unit : text) bytes.U16(unit);
  WriteDataCurPos(gLogRefNum, bytes.bytes());
}

void WriteLogFile2(Message label, std::string_view text) {
  WriteLabel(label, LogEnding::kBlank);
  WriteLogFile(text, LogEnding::kReturn);
}

// A path as it is: replacing variables in it would log another name ("100%% Done" as "100% Done").
void WriteLogFile2(Message label, CFStringView text) {
  WriteLabel(label, LogEnding::kBlank);
  WriteLogCFString(CFString(text) + u'\r');
}

void WriteLogFile3(Message label, std::string_view text) {
  WriteLabel(label, LogEnding::kBlank);
  WriteLogFile(text, LogEnding::kBlank);
}

void ResLogCallBack(OSType type, ResID id, std::string_view name, Message label) {
  const CurResFileKeeper keeper;
  UseResFile(gAppResRefNum);
  WriteLogFile3(label, OSTypeToString(type));
  if (name.empty()) return WriteLogFile(NumToString(id), LogEnding::kReturn);
  WriteLogFile(NumToString(id), LogEnding::kBlank);
  WriteLogFile(gLeftQuote, LogEnding::kNone);
  WriteLogFile(name, LogEnding::kNone);
  WriteLogFile(gRightQuote, LogEnding::kReturn);
}

OSErr DeleteTryLog(const FSSpec& item) {
  const OSErr err = HDelete(item);
  if (err == noErr || err == fnfErr) return err;
  const Result<FolderID> folder = FSpGetDirectoryID(item);
  const Result<FSSpec> log = folder ? LogFileIn(*folder) : folder.failure();
  // Whatever else bears the log's name there is the user's, and keeps the folder.
  return log && IsEarlierLog(*log) && HDelete(*log) == noErr ? HDelete(item) : err;
}

std::optional<FolderID> LocationIsInBundle(FolderID folder) {
  while (folder.dirID != fsRtDirID) {
    const Result<CatInfo> info = PBGetCatInfoSync(folder);
    if (!info) break;
    folder = info->spec.parent();
    if (info->HasFinderFlag(kHasBundle) || NameEndsWith(".app", info->spec.name)) return folder;
  }
  return std::nullopt;
}
