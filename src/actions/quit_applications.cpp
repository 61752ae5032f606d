#include "actions/quit_applications.h"

#include <algorithm>
#include <utility>

#include "common/alerts.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/resource_files.h"
#include "platform/core/byte_stream.h"
#include "platform/core/clock.h"
#include "platform/core/scope_exit.h"
#include "platform/core/text_utils.h"
#include "platform/system/apple_events.h"
#include "platform/system/signals.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "shell/main_loop.h"
#include "shell/privileges.h"

namespace {

constexpr ResID kQuittingDialog = 1056;
constexpr int kQuittingTextItem = 1;

constexpr OSType kSparedListType = "SdEx"_os;
constexpr ResID kSparedListID = 1000;

constexpr OSType kFacelessApplicationType = "appe"_os;

constexpr Ticks kLeastNoticeTime = 60;
constexpr Ticks kPollTicks = 10;
constexpr Ticks kLongestWait = 60 * kTicksPerSecond;  // a user may be saving documents
constexpr Ticks kTimeToLeave = 5 * kTicksPerSecond;   // an application answers before it has gone

struct ProcessKind {
  OSType type;
  OSType signature;
};

constexpr ProcessKind kDock = {kApplicationType, "dock"_os};
// It answers long before it has closed its connections.
constexpr ProcessKind kSlowServer = {kFacelessApplicationType, "wbsh"_os};

constexpr ProcessKind kFinder = {kFinderType, kFinderSignature};
constexpr ProcessKind kSystemProcesses[] = {
    kDock,
    {kApplicationType, "syui"_os},  // the menu bar's server
    {kFinderType, "mfdr"_os},       // older login windows
    {kFinderType, "fred"_os},
    {kApplicationType, "bbox"_os},  // the environment for older applications
    {kFinderType, "bbox"_os},
    {kApplicationType, "T$2c"_os},  // a remote-control host, through which the user may be working
    {kFacelessApplicationType, "T$2c"_os},
};

bool IsOfKind(const ProcessInfoRec& process, ProcessKind kind) {
  return process.Is(kind.type, kind.signature);
}

bool IsAnyOf(const ProcessInfoRec& process, std::span<const ProcessKind> kinds) {
  return std::any_of(kinds.begin(), kinds.end(), [&](ProcessKind kind) { return IsOfKind(process, kind); });
}

bool IsSpecialProcess(const ProcessInfoRec& process) {
  return process.isBackgroundOnly || IsOSXLoginWindowProcess(process) || IsAnyOf(process, kSystemProcesses);
}

// The applications that the product lets run on: a count, then a type and a signature for each.
std::vector<ProcessKind> SparedApplications() {
  const Bytes resource = MyGet1Resource(kSparedListType, kSparedListID).value_or(Bytes());
  ByteReader reader(resource);
  std::vector<ProcessKind> kinds;
  for (int count = reader.I16(); count > 0 && reader.ok(); --count) {
    const ProcessKind kind = {reader.U32(), reader.U32()};
    if (reader.ok()) kinds.push_back(kind);
  }
  return kinds;
}

// Clicks and keys are dropped, so that nothing can be started meanwhile.
void ServeOneEvent() {
  EventRecord event;
  WaitNextEvent(everyEvent, event, kPollTicks);
  HonourTerminationRequest();
  if (event.what == kHighLevelEvent) AEProcessAppleEvent(event);
  if (event.what == updateEvt && IsDialogEvent(event)) DialogSelect(event);
}

// The applications that were asked to quit and are still running.
class QuitRequests {
 public:
  void AskAll() {
    const std::vector<ProcessKind> spared = SparedApplications();
    std::vector<FSSpec> tried;
    bool metFinder = false;
    for (const ProcessInfoRec& process : GetProcessList()) {
      MainLoop();
      if (TerminationRequested()) return;
      // Only the first Finder met is the user's own; any further one is asked like other applications.
      const bool isUsersFinder = IsOfKind(process, kFinder) && !std::exchange(metFinder, true);
      // The installer's other copy stays: it relays between a privileged copy and whoever watches it.
      if (process.processNumber == GetCurrentProcess() || IsOwnCopy(process.processNumber) || isUsersFinder ||
          IsSpecialProcess(process) || IsAnyOf(process, spared) ||
          std::find(tried.begin(), tried.end(), process.processAppSpec) != tried.end()) {
        continue;
      }
      tried.push_back(process.processAppSpec);
      Ask(process);
    }
  }

  void NoteAnswer(ProcessSerialNumber sender) {
    for (Request& request : pending_) {
      if (request.process.processNumber != sender || IsOfKind(request.process, kSlowServer)) continue;
      request.deadline = std::min(request.deadline, TickCount() + kTimeToLeave);
    }
  }

  // The first that has not gone by the time that it was given; nothing when all have. When the user is to be
  // told, a Finder that stays keeps nothing from going on.
  std::optional<ProcessInfoRec> GetStoppedProcess(RefusalReport report) {
    while (true) {
      std::erase_if(pending_, [](const Request& request) {
        return !GetProcessInformation(request.process.processNumber);
      });
      if (pending_.empty()) return std::nullopt;
      const auto hasTimeLeft = [](const Request& request) { return TickCount() < request.deadline; };
      if (TerminationRequested() || std::none_of(pending_.begin(), pending_.end(), hasTimeLeft)) {
        // Unasked, a restart would go ahead over any program still running, and lose what it had not saved.
        const auto blocking = std::find_if(pending_.begin(), pending_.end(), [&](const Request& request) {
          return report == RefusalReport::kSilent || !IsOfKind(request.process, kFinder);
        });
        if (blocking == pending_.end()) return std::nullopt;
        return blocking->process;
      }
      ServeOneEvent();
    }
  }

 private:
  struct Request {
    ProcessInfoRec process;
    Ticks deadline;
  };

  // One that cannot be reached is not waited for.
  void Ask(const ProcessInfoRec& process) {
    const AppleEvent quit = {.eventClass = kCoreEventClass, .eventID = kAEQuitApplication};
    if (AESend(quit, process.processNumber, kAEQueueReply) != noErr) return;
    SetFrontProcess(process.processNumber);
    pending_.push_back({process, TickCount() + kLongestWait});
  }

  std::vector<Request> pending_;
};

bool KillEmAllButMe(RefusalReport report) {
  QuitRequests requests;
  AEInstallEventHandler(kCoreEventClass, kAEAnswer, [&](const AppleEvent& answer, AppleEvent&) {
    requests.NoteAnswer(answer.sender);
    return noErr;
  });
  const ScopeExit removeHandler([] { AERemoveEventHandler(kCoreEventClass, kAEAnswer); });

  requests.AskAll();
  const std::optional<ProcessInfoRec> refusing = requests.GetStoppedProcess(report);
  if (refusing && report == RefusalReport::kTellUser && !TerminationRequested()) {
    SetFrontProcess(GetCurrentProcess());
    ParamText(refusing->processName);
    GenericTellUser(msg::kApplicationDidNotQuit);
  }
  return !refusing;
}

void ShowNoticeInProgressWindow(OwnedDialog notice) {
  Switch2IndeterminateProgress(notice ? GetDIText(notice.get(), kQuittingTextItem) : Str255());
  gNextCheckTicks = kPollTicks;
  RunMainLoopUntil(TickCount() + kLeastNoticeTime);
  gNextCheckTicks = kOrdinaryCheckTicks;
}

}  // namespace

bool KillProcesses(RefusalReport report) {
  const DialogRef screen = GetCurrentScreen();
  if (!screen) return KillEmAllButMe(report);

  const PortKeeper port;
  DialogRef notice = SetupDialog(kQuittingDialog, Placement::kCentered);
  if (screen != gProgressDialog) {
    const DialogRunner shown(notice);
    return KillEmAllButMe(report);
  }
  ShowNoticeInProgressWindow(OwnedDialog(notice));
  const bool allHaveQuit = KillEmAllButMe(report);
  Switch2NormalProgress();
  return allHaveQuit;
}

bool IsOSXLoginWindowProcess(const ProcessInfoRec& process) {
  return process.Is(kApplicationType, kLoginWindowSignature) ||
         (process.processSignature == kUnknownSignature &&
          EqualString(process.processName, "loginwindow", TextMatch::kIgnoreCase));
}

bool IsDockProcess(const ProcessInfoRec& process) { return IsOfKind(process, kDock); }
