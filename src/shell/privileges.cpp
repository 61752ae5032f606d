#include "shell/privileges.h"

#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/file_layer.h"
#include "common/results.h"
#include "platform/core/clock.h"
#include "platform/core/text_utils.h"
#include "platform/files/bundles.h"
#include "platform/system/signals.h"
#include "platform/system/users.h"
#include "shell/fatal_exit.h"
#include "shell/multi_cd.h"
#include "shell/settings.h"
#include "shell/stand_in.h"
#include "shell/startup.h"

bool gIsAdminUser = false;
bool gDoKillRights = false;

namespace {

constexpr OSErr kNotAnAdministrator = -1;
constexpr ResID kRelaunchDialogID = 1067;
constexpr Ticks kRelaunchNoticeTicks = 180;
constexpr Ticks kHandOverTicks = 225;

constexpr std::string_view kMakerFolderName = "Quennelbry";
constexpr std::string_view kMarkerSuffix = ".xtm";
constexpr size_t kLongestMarkerStem = 26;
constexpr FInfo kPlainTextInfo = {.fdType = "TEXT"_os, .fdCreator = "ttxt"_os};

bool gActsAsConsoleUser = false;

Result<FolderID> FindMakerFolder(VRefNum domain) {
  const Result<FolderID> support = FindFolder(domain, kApplicationSupportFolderType, kDontCreateFolder);
  return support ? FSpGetDirectoryID(ItemIn(*support, kMakerFolderName)) : support;
}

// The machine's when this user can write there, else the user's own. Neither the folder nor the marker in it
// is opened to everybody: another user could then plant a marker there, or take this one away.
Result<FolderID> GetQuennelbrySpec() {
  for (const VRefNum domain : {kLocalDomain, kUserDomain}) {
    const Result<FolderID> support = FindFolder(domain, kApplicationSupportFolderType, kCreateFolder);
    const Result<FolderID> folder = support ? CreateDirectory(kMakerFolderName, *support) : support;
    if (folder && HaveWriteAccess(*folder)) return folder;
  }
  return Failure(vLckdErr);
}

// The empty file by which the privileged copy knows that it is one.
FSSpec LaunchMarkerIn(FolderID folder) {
  const Str31 name = GetProcessInformation(GetCurrentProcess()).value_or({}).processName;
  return ItemIn(folder, name.str().substr(0, kLongestMarkerStem).append(kMarkerSuffix));
}

void CreateLaunchMarker() {
  if (const Result<FolderID> folder = GetQuennelbrySpec()) {
    CreateFile(LaunchMarkerIn(*folder), kPlainTextInfo);
  }
}

// The first copy ran as the console user, so that is whose folders and rights count.
bool TakeLaunchMarker() {
  const ConsoleUserScope user;
  if (user.error() != noErr) return false;
  for (const VRefNum domain : {kLocalDomain, kUserDomain}) {
    const Result<FolderID> folder = FindMakerFolder(domain);
    if (folder && HDelete(LaunchMarkerIn(*folder)) == noErr) return true;
  }
  return false;
}

Result<Relaunch> StartPrivilegedCopy() {
  const Result<FSSpec> executable = GetBundleExecutableFSSpec();
  if (!executable) return executable.failure();
  const Ticks noticeEnd = TickCount() + kRelaunchNoticeTicks;
  // An unattended run asks nothing and writes its messages to standard error rather than showing them: this
  // notice is for a person, and a script that started the run would have it flash up on a display for nobody.
  const DialogRunner notice(gInstallType.IsUnattended() ? nullptr : SetupDialog(kRelaunchDialogID));
  const Result<ProcessSerialNumber> copy = AuthorizationExecuteWithPrivileges(
      *executable,
      [] {
        if (TerminationRequested()) MyExitToShell(kUserStopped);
        ServeEvents();
      },
      LaunchRole::kSuccessor);
  if (!copy) return copy.failure();

  // The copy is held back until this process next looks at its events.
  CreateLaunchMarker();
  const Relaunch relaunch = PassOnWaitingInstall(*copy);
  LingerUntil(noticeEnd, *copy);
  return relaunch;
}

[[noreturn]] void HandOver(const Relaunch& relaunch) {
  const bool isWatched = IsWatched(relaunch);
  // The archive is closed only now that the copy runs: an installer whose launch failed may go on, and the
  // run would then ask its user to find the installer's own data.
  CloseInstallerFiles();
  gInstallerWasOnCD = false;  // the bundle is now the copy's to throw away
  SetFrontProcess(relaunch.copy);
  if (!isWatched) LingerUntil(TickCount() + kHandOverTicks, relaunch.copy);
  AuthorizationDestroyRights();
  MyExitToShellSilently(isWatched ? StandInForCopy(relaunch) : noErr);
}

}  // namespace

OSErr DoAuthorization() {
  gIsAdminUser = UserIsInGroup(kAdminGroup);
  if (gInstallType.privilegeFlags.Has(PrivilegeFlag::kRequireAdministrator) && !gIsAdminUser) {
    return kNotAnAdministrator;
  }
  if (!gInstallType.RunsPrivileged()) return noErr;

  // A marker alone proves nothing: an earlier launch may have left it behind.
  gDoKillRights = TakeLaunchMarker() && (HasAdministratorRights() || IsOwnCopy(GetLauncher()));
  if (gDoKillRights || HasAdministratorRights()) {
    if (gDoKillRights) SetFrontProcess(GetCurrentProcess());
    gIsAdminUser = true;
    return noErr;
  }

  const Result<Relaunch> relaunch = StartPrivilegedCopy();
  if (!relaunch) return relaunch.error();
  HandOver(*relaunch);
}

void KillRights() { AuthorizationDestroyRights(); }

bool IsOwnCopy(ProcessSerialNumber process) {
  const Result<ProcessInfoRec> info = GetProcessInformation(process);
  const Result<FSSpec> executable = GetBundleExecutableFSSpec();
  return info && executable && info->processAppSpec == *executable;
}

ConsoleUserScope::ConsoleUserScope() {
  if (gActsAsConsoleUser || !gInstallType.RunsPrivileged()) return;
  const std::optional<uint32_t> user = GetConsoleUser();
  if (!user) return;
  error_ = ActAsUser(*user);
  switched_ = gActsAsConsoleUser = error_ == noErr;
}

ConsoleUserScope::~ConsoleUserScope() {
  if (!switched_) return;
  ActAsSelf();
  gActsAsConsoleUser = false;
}

Result<FolderID> FindUserFolder(OSType type, FolderCreation creation) {
  return AsConsoleUser([=] { return FindFolder(kUserDomain, type, creation); });
}

bool HaveWriteAccess(FolderID folder) {
  for (Ticks number = TickCount();; ++number) {
    const FSSpec probe = ItemIn(folder, NumToString(number));
    const OSErr err = CreateFile(probe, kPlainTextInfo);
    if (err == noErr) HDelete(probe);
    if (err != dupFNErr) return err == noErr;
  }
}

Result<FSSpec> GetBundleFSSpec() {
  const Result<CFBundle> bundle = CFBundleGetMainBundle();
  if (!bundle) return bundle.failure();
  return bundle->spec();
}
