#include "shell/log_file.h"

#include "archive/catalog.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/unicode_text.h"
#include "install/directory_copy.h"
#include "install/permissions.h"
#include "install/rollback.h"
#include "install/run_flags.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "screens/destination.h"
#include "shell/install_log.h"
#include "shell/privileges.h"
#include "shell/settings.h"

namespace {

constexpr OSType kInstallerLogsFolderType = "ilgf"_os;
constexpr uint16_t kLogMode = 0644;
constexpr size_t kMarkSize = sizeof(char16_t);
constexpr size_t kLongestLogName = 63;

Result<FSSpec> NamedLogIn(FolderID folder, std::string_view name) {
  if (name.empty()) return Failure(bdNamErr);
  return UnicodeItemIn(folder, MyCFStringCreateWithBytes(name));
}

// The place for a log in the folder. Only in the mode that appends is anything there afterwards.
Result<FSSpec> MakeRoomIn(FolderID folder, LogExistsMode mode) {
  std::string name = gInstallType.logFileName.str();
  Result<FSSpec> place = NamedLogIn(folder, name);
  if (place && mode == LogExistsMode::kReplace && IsEarlierLog(*place)) DiscardItem(*place);
  while (place && ItemExists(*place)) {
    if (mode == LogExistsMode::kAppend && IsEarlierLog(*place)) break;
    name = AutoSuffixName(name);
    place = NamedLogIn(folder, name);
  }
  return place;
}

OSErr CreateNewLogFile(const FSSpec& file) {
  const OSErr err =
      CreateFile(file, {.fdType = gLogType, .fdCreator = gLogCreator, .fdLocation = kKeepLocation});
  if (err == noErr) SetUnixPrivs(file, kLogMode);
  return err;
}

// The length is even, so that what follows is whole characters whatever happened to the old log.
Result<LogFile> OpenAtEnd(const FSSpec& file) {
  const Result<RefNum> opened = OpenFile(file, fsRdWrPerm, Fork::kData);
  if (!opened) return opened.failure();
  ScopedFork fork(*opened);
  const Result<uint64_t> length = GetEOF(fork);
  if (!length) return length.failure();
  const uint64_t end = *length - *length % sizeof(char16_t);
  if (OSErr err = SetFPos(fork, end)) return Failure(err);
  return LogFile{.spec = file, .fork = fork.Release(), .oldLength = end};
}

Result<LogFile> OpenIn(FolderID folder, LogExistsMode mode = gInstallType.logExistsMode) {
  const Result<FSSpec> file = MakeRoomIn(folder, mode);
  if (!file) return file.failure();
  if (ItemExists(*file)) return OpenAtEnd(*file);
  if (OSErr err = CreateNewLogFile(*file)) return Failure(err);
  Result<LogFile> log = OpenAtEnd(*file);
  if (!log) DiscardItem(*file);
  return log;
}

Result<FolderID> UserLogsFolder() {
  const Result<FolderID> library = FindFolder(kUserDomain, kDomainLibraryFolderType, kCreateFolder);
  const Result<FolderID> logs = library ? CreateDirectory("Logs", *library) : library;
  return logs ? logs : FindFolder(kUserDomain, kInstallerLogsFolderType, kCreateFolder);
}

FolderID DestinationRoot() { return {gReply.vRefNum, fsRtDirID}; }

Result<LogFile> OpenUsersLog() {
  const Result<FolderID> folder = AsConsoleUser(UserLogsFolder);
  if (!folder) return OpenIn(DestinationRoot());
  Result<LogFile> log = AsConsoleUser([&] { return OpenIn(*folder); });
  if (log) log->isUsersOwn = true;
  return log;
}

// A namesake in the temporary folder is no log, but a replaced item that may have to go back.
Result<LogFile> OpenLogInTransit() {
  const Result<FolderID> folder = GetTemporaryFolder(gReply.vRefNum);
  Result<LogFile> log = folder ? OpenIn(*folder, LogExistsMode::kNewName) : folder.failure();
  if (log) log->isInTransit = true;
  return log;
}

// The old log has a byte-order mark, and must not get a second one.
OSErr AppendLog(const FSSpec& log, const FSSpec& oldLog) {
  const Result<Bytes> text = ReadWholeFork(log);
  const Result<LogFile> old = text ? OpenAtEnd(oldLog) : text.failure();
  if (!old) return old.error();
  ScopedFork fork(old->fork);
  const size_t skipped = old->oldLength == 0 ? 0 : std::min(kMarkSize, text->size());
  if (OSErr err = WriteDataCurPos(fork, ByteSpan(*text).subspan(skipped))) {
    // A part of this run's log left on its end would spoil the earlier one, and the whole goes elsewhere
    // anyway.
    SetEOF(fork, old->oldLength);
    return err;
  }
  return fork.Close();
}

OSErr DeliverLog(const FSSpec& log, FolderID folder) {
  const Result<FSSpec> place = MakeRoomIn(folder, gInstallType.logExistsMode);
  if (!place) return place.error();
  return ItemExists(*place) ? AppendLog(log, *place) : FSpFileCopy(log, folder, place->name);
}

// A move within the volume needs no room, so a full disk cannot keep the log in the hidden temporary folder.
// Nor can a namesake at the root, which keeps its name while the log takes the next free one.
OSErr MoveToVolumeRoot(const FSSpec& log) {
  const FolderID root{log.vRefNum, fsRtDirID};
  std::string name = gInstallType.logFileName.str();
  Result<FSSpec> place = NamedLogIn(root, name);
  while (place && ItemExists(*place)) place = NamedLogIn(root, name = AutoSuffixName(name));
  return place ? PBCatMoveSync(log, root, place->name) : place.error();
}

// A byte that goes on a UTF-8 character begun before it.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

bool IsEarlierLog(const FSSpec& item) {
  const Result<CatInfo> info = GetCatalogNameInfo(item);
  return info && !info->isFolder && !info->IsSymbolicLink() && info->finderInfo.fdType == gLogType &&
         info->finderInfo.fdCreator == gLogCreator;
}

// The stem gives way to the number, which is what makes the name a new one.
std::string AutoSuffixName(const std::string& name) {
  const size_t dot = name.find_last_not_of("0123456789");
  const bool isNumbered = dot != std::string::npos && name[dot] == '.';
  const std::string stem = isNumbered ? name.substr(0, dot) : name;
  const std::string number =
      isNumbered ? NumToString(int64_t{StringToNum(name.substr(dot + 1))} + 1) : std::string("1");
  size_t length = std::min(stem.size(), kLongestLogName - std::min(number.size() + 1, kLongestLogName));
  while (length > 0 && length < stem.size() && IsContinuationByte(stem[length])) --length;
  return stem.substr(0, length) + '.' + number;
}

Result<FSSpec> LogFileIn(FolderID folder) { return NamedLogIn(folder, gInstallType.logFileName); }

Result<LogFile> OpenLogFile(FolderID near) {
  switch (gIsUnInstall ? LogLocation::kUserLogs : gInstallType.logLocation) {
    case LogLocation::kGivenFolder: return OpenIn(LocationIsInBundle(near).value_or(near));
    case LogLocation::kVolumeRoot: return OpenIn(DestinationRoot());
    case LogLocation::kCatalogFolder: return OpenLogInTransit();
    case LogLocation::kUserLogs: return OpenUsersLog();
  }
  return OpenIn(near);
}

void MoveLogToOtherFolder(const FSSpec& log) {
  const int index = UniqueID2Index(gInstallType.logFolderID);
  const bool hasFolder =
      index >= 0 && gfFiles[index].IsFolder() && gfFiles[index].flags.Has(ItemFlag::kCreated);
  if (hasFolder && DeliverLog(log, gfFiles[index].installedFolder()) == noErr) {
    DiscardItem(log);
    return;
  }
  MoveToVolumeRoot(log);
}

void DeleteLogFile(const LogFile& log) {
  const auto discard = [&] { return DiscardItem(log.spec); };
  if (log.isUsersOwn) {
    AsConsoleUser(discard);
  } else {
    discard();
  }
}
