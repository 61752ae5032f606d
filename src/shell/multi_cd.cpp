#include "shell/multi_cd.h"

#include "common/alerts.h"
#include "common/file_layer.h"
#include "install/directory_copy.h"
#include "install/directory_delete.h"
#include "platform/core/byte_stream.h"
#include "platform/files/names.h"
#include "shell/fatal_exit.h"
#include "shell/privileges.h"
#include "shell/stand_in.h"
#include "shell/startup.h"

bool gInstallerWasOnCD = false;

namespace {

constexpr std::string_view kLaunchFileName = "CDlaunchSpec.txt";
constexpr std::string_view kArchiveFolderName = "InstallerData";

// Points from the copy back to the bundle on the disk. It holds only while that disk stays mounted.
struct LaunchFile {
  using Marker = std::array<char, 12>;
  static constexpr Marker kMarker = {'S', 'U', 'B', 'L', 'A', 'U', 'N', 'C', 'H', 'S', 'P', 'E'};

  Marker marker = {};
  BeI16 vRefNum;
  BeI32 parID;
  Str63 name;
};
static_assert(sizeof(LaunchFile) == 82);

Result<FSSpec> LaunchFileOf(const FSSpec& bundle) {
  const Result<FolderID> top = FSpGetDirectoryID(bundle);
  const Result<FolderID> contents = top ? FSpGetDirectoryID(ItemIn(*top, "Contents")) : top;
  if (!contents) return contents.failure();
  return ItemIn(*contents, kLaunchFileName);
}

bool MyCopyFilterProc(const FSSpec& item, bool isFolder) {
  return !isFolder || item.name != kArchiveFolderName;
}

// The copy may go on to run as root, so nobody else may change it, whatever modes the disk showed.
OSErr LetOnlyOwnerWrite(const FSSpec& item) {
  constexpr uint16_t kOwnerMayWrite = 0200, kOthersMayWrite = 0022;
  const Result<FSPermissionInfo> permissions = FSGetPermissions(item);
  if (!permissions) return permissions.error();
  return FSSetMode(item, (permissions->mode | kOwnerMayWrite) & ~kOthersMayWrite);
}

OSErr ProtectTree(const FSSpec& folder) {
  OSErr err = LetOnlyOwnerWrite(folder);
  const OSErr walked = FSpIterateDirectory(folder, [&](const FSSpec& item, bool) {
    if (err == noErr) err = LetOnlyOwnerWrite(item);
    return err == noErr;
  });
  return err != noErr ? err : walked;
}

Result<FolderID> MakeFolderForCopy(const FSSpec& bundle) {
  const Result<FolderID> temporary = FindUserFolder(kTemporaryFolderType, kCreateFolder);
  if (!temporary) return temporary;
  const Result<CFString> name = FSGetUnicodeName(bundle);
  if (!name) return name.failure();
  const Result<FSSpec> folder = UnicodeItemIn(*temporary, *name + u" ƒ");
  if (!folder) return folder.failure();
  return CreateDirectory(folder->name, *temporary);
}

Result<FSSpec> MakeCopy() {
  const Result<FSSpec> bundle = GetBundleFSSpec();
  if (!bundle) return bundle;
  const Result<FolderID> folder = MakeFolderForCopy(*bundle);
  if (!folder) return folder.failure();

  const FSSpec copy = ItemIn(*folder, bundle->name);
  ProtectTree(copy);  // an earlier copy that failed half-way still has the read-only folders of the disk
  DeleteDirectory(copy);
  if (OSErr err = FSpDirectoryCopy(*bundle, *folder, {.filter = MyCopyFilterProc})) return Failure(err);
  if (OSErr err = ProtectTree(ItemIn(*folder, {}))) return Failure(err);

  const Result<FSSpec> launchFile = LaunchFileOf(copy);
  if (!launchFile) return launchFile;
  const LaunchFile record{LaunchFile::kMarker, bundle->vRefNum, bundle->parID, bundle->name};
  if (OSErr err = ReplaceDataFork(*launchFile, BytesOf(record))) return Failure(err);
  if (OSErr err = LetOnlyOwnerWrite(*launchFile)) return Failure(err);
  return copy;
}

}  // namespace

std::optional<FSSpec> Check4MultiCDInstall() {
  const Result<FSSpec> bundle = GetBundleFSSpec();
  const Result<FSSpec> file = bundle ? LaunchFileOf(*bundle) : bundle;
  if (!file) return std::nullopt;
  const Bytes contents = ReadWholeFork(*file).value_or({});
  const auto record = ByteReader(contents).Read<LaunchFile>();
  if (record.marker != LaunchFile::kMarker) return std::nullopt;
  gInstallerWasOnCD = true;
  return FSSpec{record.vRefNum, record.parID, record.name};
}

Result<FSSpec> CopyCDInstallerToHD() {
  Result<FSSpec> copy = MakeCopy();
  if (!copy) GenericTellUser(msg::kCannotCopyInstaller);
  return copy;
}

void HandOverToCopy(const FSSpec& copy) {
  // As a program that speaks our events, so that a parent's install event that waits here reaches it.
  const Result<ProcessSerialNumber> launched = LSOpenApplication(copy, LaunchRole::kSuccessor);
  if (!launched) MyExitToShellSilently(launched.error());
  const Relaunch relaunch = PassOnWaitingInstall(*launched);
  if (!IsWatched(relaunch)) MyExitToShellSilently(noErr);

  // Quitting now would report success to whoever waits, before anything is installed. While this process
  // stays it holds no file of its disk open, so that the copy can eject the disk; but its program runs from
  // there, and a host that will not unmount a disk in use keeps that disk in its drive until the run is over.
  CloseInstallerFiles();
  MyExitToShellSilently(StandInForCopy(relaunch));
}
