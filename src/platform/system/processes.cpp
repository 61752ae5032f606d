#include "platform/system/processes.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <set>

#include "platform/core/host_environment.h"
#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"
#include "platform/files/bundles.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/system/host_commands.h"
#include "platform/system/host_desktop_processes.h"
#include "platform/system/host_event_queue.h"
#include "platform/system/host_launcher.h"
#include "platform/system/host_launches.h"
#include "platform/system/host_process_folder.h"
#include "platform/system/users.h"
#include "platform/ui/host_events.h"

namespace {

constexpr int kQuestionDismissed = 126;  // pkexec's exit status

// Of the opener that a successor is told of.
constexpr OSType kProcessKey = "psn "_os;
constexpr OSType kNameKey = "pnam"_os;
constexpr OSType kTypeKey = "type"_os;
constexpr OSType kSignatureKey = "sign"_os;

std::optional<std::string> ExecutableOf(ProcessSerialNumber process) {
  if (process == GetCurrentProcess()) return host::ExecutablePath();
  if (const host::Launch* launch = host::FindLaunch(process)) return launch->executable;
  return host::RegisteredExecutable(static_cast<pid_t>(process));
}

Result<CFBundle> BundleAround(const std::string& executable) {
  const size_t end = executable.rfind("/Contents/MacOS/");
  if (end == std::string::npos) return Failure(fnfErr);
  const Result<FSSpec> folder = FSPathMakeSpec(executable.substr(0, end));
  if (!folder) return folder.failure();
  return CFBundle::Create(*folder);
}

bool IsBackgroundOnly(const CFBundle& bundle) {
  const PropertyList* value = bundle.infoDictionary().Find("LSBackgroundOnly");
  return value && (*value == PropertyList(true) || *value == PropertyList(std::string("1")));
}

ProcessInfoRec Describe(ProcessSerialNumber process, const std::string& executable, std::string name = {}) {
  if (name.empty()) name = executable.substr(executable.rfind('/') + 1);
  ProcessInfoRec info = {.processNumber = process, .processAppSpec = FSPathMakeSpec(executable).value_or({})};
  if (const Result<CFBundle> bundle = BundleAround(executable)) {
    if (const auto bundleName = bundle->InfoString("CFBundleName"); bundleName && !bundleName->empty()) {
      name = *bundleName;
    }
    info.processType = bundle->PackageInfo().type;
    info.processSignature = bundle->PackageInfo().creator;
    info.isBackgroundOnly = IsBackgroundOnly(*bundle);
  }
  info.processName = UTF8ToMacRoman(name);
  return info;
}

// The desktop's programs stand for the Finder and the Dock. Any other is itself, and the installer builder's
// bundle says so, as every bundle does.
ProcessInfoRec DescribeLauncher(const host::Launcher& launcher) {
  const auto process = ProcessSerialNumber(launcher.pid);
  const Str31 name = UTF8ToMacRoman(launcher.name);
  switch (launcher.kind) {
    case host::LauncherKind::kFileManager: return {process, name, kFinderType, kFinderSignature};
    case host::LauncherKind::kDesktop: return {process, name, kApplicationType, kDockSignature};
    case host::LauncherKind::kProgram: break;
  }
  if (launcher.executable) return Describe(process, *launcher.executable, launcher.name);
  return {process, name};
}

std::optional<ProcessInfoRec> DescribeIfLauncher(ProcessSerialNumber process) {
  const std::optional<host::Launcher> launcher = host::FindLauncher();
  if (!launcher || ProcessSerialNumber(launcher->pid) != process) return std::nullopt;
  return DescribeLauncher(*launcher);
}

// What a successor is told of whoever opened this process. The successor takes this process's place before
// the user, and its own launcher, this process, is a program.
std::optional<AppleEvent> OpenerFor(LaunchRole role) {
  if (role != LaunchRole::kSuccessor) return std::nullopt;
  AppleEvent event = {host::kLayerEventClass, host::kOpenerEvent};
  if (const Result<ProcessInfoRec> opener = GetProcessInformation(GetOpener())) {
    event.PutText(kProcessKey, NumToString(int32_t(opener->processNumber)))
        .PutText(kNameKey, opener->processName)
        .PutText(kTypeKey, OSTypeToString(opener->processType))
        .PutText(kSignatureKey, OSTypeToString(opener->processSignature));
  }
  return event;
}

// In a successor, what its launcher said of whoever opened it; kNoProcess where that launcher knew of none.
std::optional<ProcessInfoRec> PredecessorsOpener() {
  const std::optional<AppleEvent>& event = host::LaunchersOpener();
  if (!event) return std::nullopt;
  ProcessInfoRec opener;
  const std::string number = event->GetText(kProcessKey).value_or({});
  int32_t process = 0;
  if (std::from_chars(number.data(), number.data() + number.size(), process).ec != std::errc()) return opener;
  opener.processNumber = ProcessSerialNumber(process);
  opener.processName = event->GetText(kNameKey).value_or({});
  opener.processType = StringToOSType(event->GetText(kTypeKey).value_or({}));
  opener.processSignature = StringToOSType(event->GetText(kSignatureKey).value_or({}));
  return opener;
}

Result<std::string> PathToRun(const FSSpec& application) {
  if (!FSpGetDirectoryID(application)) return FSRefMakePath(application);
  const Result<CFBundle> bundle = CFBundle::Create(application);
  if (!bundle) return bundle.failure();
  const Result<FSSpec> executable = bundle->Executable();
  if (!executable) return executable.failure();
  return FSRefMakePath(*executable);
}

}  // namespace

ProcessSerialNumber GetCurrentProcess() { return ProcessSerialNumber(getpid()); }

ProcessSerialNumber GetLauncher() {
  const auto& channel = host::LauncherChannel();
  const ProcessSerialNumber known = channel ? channel->peer() : ProcessSerialNumber(getppid());
  if (ExecutableOf(known)) return known;
  // A launcher whose channel has gone is not the parent that took this process in.
  const std::optional<host::Launcher> launcher = channel ? std::nullopt : host::FindLauncher();
  return launcher ? ProcessSerialNumber(launcher->pid) : kNoProcess;
}

ProcessSerialNumber GetOpener() {
  if (const std::optional<ProcessInfoRec> opener = PredecessorsOpener()) return opener->processNumber;
  return GetLauncher();
}

std::vector<ProcessInfoRec> GetProcessList() {
  std::set<pid_t> running = {getpid()};
  for (const pid_t process : host::RegisteredProcesses()) running.insert(process);
  for (const host::Launch& launch : host::Launches()) running.insert(launch.pid);

  std::vector<ProcessInfoRec> processes = host::DesktopProcesses();
  for (const pid_t process : running) {
    if (const auto info = GetProcessInformation(ProcessSerialNumber(process))) processes.push_back(*info);
  }
  return processes;
}

Result<ProcessInfoRec> GetProcessInformation(ProcessSerialNumber process) {
  if (host::IsDesktopProcess(process)) {
    for (const ProcessInfoRec& info : host::DesktopProcesses()) {
      if (info.processNumber == process) return info;
    }
  } else if (const std::optional<std::string> executable = ExecutableOf(process)) {
    return Describe(process, *executable);
  } else if (const std::optional<ProcessInfoRec> opener = PredecessorsOpener();
             opener && process != kNoProcess && opener->processNumber == process) {
    return *opener;
  } else if (const std::optional<ProcessInfoRec> launcher = DescribeIfLauncher(process)) {
    return *launcher;
  }
  return Failure(procNotFound);
}

OSErr SetFrontProcess(ProcessSerialNumber process) {
  if (process != GetCurrentProcess()) return AESend({host::kLayerEventClass, host::kActivateEvent}, process);
  host::BringToFront();
  return noErr;
}

Result<ProcessSerialNumber> LaunchApplication(const FSSpec& application) {
  const Result<std::string> path = PathToRun(application);
  if (!path) return path.failure();
  return host::LaunchPlain(*path);
}

Result<ProcessSerialNumber> LSOpenApplication(const FSSpec& application, LaunchRole role) {
  const Result<std::string> path = PathToRun(application);
  if (!path) return path.failure();
  return host::LaunchWithChannel(*path, OpenerFor(role));
}

bool ProcessSucceeded(ProcessSerialNumber process) { return host::LaunchSucceeded(process); }

Result<ProcessSerialNumber> AuthorizationExecuteWithPrivileges(const FSSpec& executable,
                                                               const std::function<void()>& whileWaiting,
                                                               LaunchRole role) {
  if (HasAdministratorRights()) return LSOpenApplication(executable, role);
  const Result<std::string> path = PathToRun(executable);
  if (!path) return path.failure();
  const std::optional<std::string> pkexec = host::FindCommand("pkexec");
  if (!pkexec) return Failure(errAuthorizationDenied);

  const Result<host::GatedLaunch> launch = host::LaunchThrough(*pkexec, *path, whileWaiting, OpenerFor(role));
  if (!launch) return launch.failure();
  if (launch->exitStatus == 0) return launch->process;
  return Failure(launch->exitStatus == kQuestionDismissed ? errAuthorizationCanceled
                                                          : errAuthorizationDenied);
}

void AuthorizationDestroyRights() {
  [[maybe_unused]] const Result<int> status = host::RunCommand("pkcheck", {"--revoke-temp"});
}

std::string GetMachineName() {
  utsname names = {};
  uname(&names);
  return names.machine;
}
