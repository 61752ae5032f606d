#include "shell/startup_checks.h"

#include <algorithm>
#include <utility>

#include "archive/catalog.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/number_text.h"
#include "common/resource_files.h"
#include "platform/core/gestalt.h"
#include "platform/core/text_utils.h"
#include "screens/destination.h"
#include "shell/event_suite.h"
#include "shell/fatal_exit.h"
#include "shell/multi_cd.h"
#include "shell/privileges.h"
#include "shell/settings.h"
#include "shell/startup.h"

uint32_t gSystemVersion = 0;
bool gHasAppleScript = false;
bool gHasMenuMgrAquaLayout = false;
bool gClassicAvail = false;
bool gPPC_Machine = false;
bool gIntel_Machine = false;
bool gLaunchedFromFinder = true;

namespace {

constexpr int32_t kLeastFreeMemory = 300000;
constexpr uint32_t kOldestSystem = 0x100200;
constexpr uint16_t kFirstSystemWithLongVersion = 0x1040;
constexpr OSErr kSystemTooOldExit = 102;
constexpr ResID kLaunchOverrideID = 5000;

// The programs through which a user opens an installer: the Finder, the Dock and the installer's builder.
constexpr OSType kUserLaunchers[] = {kFinderSignature, kDockSignature, "mfdr"_os, "QARX"_os, "QAR3"_os};

// What Gestalt answers for the first processor of each generation.
constexpr int32_t kFirstG3 = 0x108;
constexpr int32_t kFirstG4 = 0x10C;
constexpr int32_t kFirstG5 = 0x139;
constexpr OSType kIntelProcessors[] = {"i486"_os, "i586"_os, "i5pr"_os, "i5ii"_os, "ixxx"_os, "i5iv"_os};

// The index of the message is also the code with which the program ends.
struct UnmetRequirement {
  Message message;
  std::string needed;
};

bool IsAmong(std::span<const OSType> codes, OSType code) { return std::ranges::count(codes, code) > 0; }

// 0x1039 becomes 0x100309.
uint32_t WidenVersion(uint16_t version) {
  return (version & 0xFF00) << 8 | (version & 0xF0) << 4 | (version & 0xF);
}

uint32_t ToBCD(int32_t number) { return StringToBCD(NumToString(number)); }

void CheckForNonFinderLaunch() {
  gLaunchedFromFinder = true;
  gCallerPSN = kNoProcess;
  if (const std::optional<Bytes> setting = MyGet1Resource("lffo"_os, kLaunchOverrideID)) {
    gLaunchedFromFinder = !setting->empty() && setting->front() != 0;
    return;
  }
  // A copy that carries on for the installer asks who opened that one: its own launcher, the installer, would
  // hide the splash screen and the registration from a user who opened the installer from the desktop.
  const Result<ProcessInfoRec> opener = GetProcessInformation(GetOpener());
  if (!opener) return;
  gLaunchedFromFinder = IsAmong(kUserLaunchers, opener->processSignature);
  // An installer that hands over to a copy of itself is no parent: the copy takes its place before the user.
  if (IsOwnCopy(GetLauncher()) || Check4MultiCDInstall()) return;
  gCallerPSN = opener->processNumber;
}

// By the kernel's name for the machine: `uname -p` prints "unknown" on this host, and a test of what it
// prints would find the machine to have neither processor.
bool CheckMachineArchitecture(std::string_view processor) {
  const std::string machine = GetMachineName();
  if (machine.starts_with("ppc")) return processor == "powerpc";
  if (machine.starts_with("x86") || (machine.starts_with('i') && machine.ends_with("86"))) {
    return processor == "i386";
  }
  return false;
}

// The name of the processor that is required, unless this machine has it.
std::optional<Message> MissingProcessor() {
  const Result<int32_t> type = Gestalt(gestaltNativeCPUtype);
  if (!type) return std::nullopt;
  const auto unless = [](bool met, Message name) { return met ? std::nullopt : std::optional(name); };
  switch (gInstallType.cpuRequirement) {
    case CpuRequirement::kG3: return unless(*type >= kFirstG3, msg::kProcessorG3);
    case CpuRequirement::kG4: return unless(*type >= kFirstG4, msg::kProcessorG4);
    case CpuRequirement::kG5: return unless(*type >= kFirstG5, msg::kProcessorG5);
    case CpuRequirement::kIntel: return unless(IsAmong(kIntelProcessors, *type), msg::kProcessorIntel);
    default: return std::nullopt;
  }
}

std::optional<UnmetRequirement> FindUnmetRequirement(OSErr authorization) {
  if (const uint32_t needed = WidenVersion(gInstallType.minSystemVersion); needed > gSystemVersion) {
    return UnmetRequirement{msg::kSystemTooOld, MacOSVersion2Str(needed)};
  }
  if (const std::optional<Message> processor = MissingProcessor()) {
    return UnmetRequirement{msg::kWrongProcessor, GetMessage(*processor).str()};
  }
  if (authorization != noErr) return UnmetRequirement{msg::kNoAdministratorRights};
  return std::nullopt;
}

bool UserGoesOnDespite(const UnmetRequirement& unmet) {
  ParamText(unmet.needed);
  // Cancel goes on, so the answer that is given for an absent user must not be asked for.
  if (gInstallType.privilegeFlags.Has(PrivilegeFlag::kAskAboutRequirements) && CanUserAnswer()) {
    return GenericAskUser(unmet.message) == Answer::kCancel;
  }
  GenericTellUser(unmet.message);
  return false;
}

}  // namespace

void CheckRequiredMemory() {
  if (FreeMem() >= kLeastFreeMemory) return;
  GenericTellUser(msg::kNotEnoughMemory);
  MyExitToShellSilently(memFullErr);
}

void CheckRequiredMachine() {
  gSystemVersion = GetBCDSystemVersion();
  if (gSystemVersion < kOldestSystem) {
    GenericTellUser(msg::kSystemTooOldForInstaller);
    MyExitToShellSilently(kSystemTooOldExit);
  }
  gHasAppleScript = GestaltHas(gestaltAppleScriptAttr, gestaltAppleScriptPresentMask);
  gHasMenuMgrAquaLayout = GestaltHas(gestaltMenuMgrAttr, gestaltMenuMgrAquaLayoutMask);
  CheckForNonFinderLaunch();
}

void CheckMinInstall() {
  const OSErr authorization = DoAuthorization();
  gPPC_Machine = CheckMachineArchitecture("powerpc");
  gIntel_Machine = CheckMachineArchitecture("i386");
  const std::optional<UnmetRequirement> unmet = FindUnmetRequirement(authorization);
  if (!unmet || UserGoesOnDespite(*unmet)) return;
  // The translation stays open: the quit that follows still speaks the user's language.
  if (gSeg1RefNum != 0) CloseFile(std::exchange(gSeg1RefNum, 0));
  MyExitToShell(unmet->message.index);
}

void SetClassicAvailable() {
  // A system without Classic may answer with a folder of its own.
  const Result<FolderID> folder = FindFolder(kClassicDomain, kSystemFolderType, kDontCreateFolder);
  const Result<CatInfo> info = folder ? GetCatalogNameInfo(ItemIn(*folder, {})) : folder.failure();
  gClassicAvail = info && !EqualString(info->spec.name, "CoreServices", TextMatch::kIgnoreCase);
}

uint32_t GetBCDSystemVersion() {
  const Result<int32_t> version = Gestalt(gestaltSystemVersion);
  if (!version) return 0;
  if (static_cast<uint16_t>(*version) < kFirstSystemWithLongVersion) return WidenVersion(*version);

  const Result<int32_t> major = Gestalt(gestaltSystemVersionMajor);
  const Result<int32_t> minor = Gestalt(gestaltSystemVersionMinor);
  const Result<int32_t> fix = Gestalt(gestaltSystemVersionBugFix);
  return major && minor && fix ? ToBCD(*major) << 16 | ToBCD(*minor) << 8 | ToBCD(*fix) : 0;
}

std::string MacOSVersion2Str(uint32_t version) {
  const auto number = [](uint8_t bcd) {
    const std::string digits = ByteToHexStr(bcd).str();
    return digits.substr(digits.starts_with('0') ? 1 : 0);
  };
  std::string text = ByteToHexStr(version >> 16).str() + "." + number(version >> 8);
  if (const uint8_t fix = version; fix != 0) text += "." + number(fix);
  return text;
}

OSErr SetStandardInstallLoc() {
  Result<FolderID> folder = FindFolder(kLocalDomain, kApplicationsFolderType, kDontCreateFolder);
  if (!folder || !HaveWriteAccess(*folder)) folder = FindUserFolder(kApplicationsFolderType, kCreateFolder);
  if (!folder) return folder.error();
  gReply.vRefNum = folder->vRefNum;
  gDirID = folder->dirID;
  return noErr;
}
