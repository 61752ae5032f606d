#include "actions/sub_installers.h"

#include <algorithm>

#include "actions/item_tests.h"
#include "actions/launch_options.h"
#include "archive/catalog.h"
#include "common/dialog_utils.h"
#include "common/results.h"
#include "platform/core/byte_stream.h"
#include "platform/core/scope_exit.h"
#include "platform/files/aliases.h"
#include "platform/files/bundles.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/system/signals.h"
#include "platform/system/users.h"
#include "screens/destination.h"
#include "screens/parent_reports.h"
#include "screens/progress.h"
#include "shell/event_suite.h"
#include "shell/main_loop.h"
#include "shell/parameter_block.h"
#include "shell/settings.h"

namespace {

constexpr int kAllDonePercent = 100;
// The end of a process is no event, so it is looked for after each wait; the child's events end one sooner.
constexpr Ticks kChildPollTicks = 60;
constexpr int kEventsBeforeWaiting = 3;

struct AwaitedChild {
  ProcessSerialNumber process = kNoProcess;
  std::optional<OSErr> result;  // as it reported
  bool stopped = false;
};

AwaitedChild gChild;

bool IsAwaited(ProcessSerialNumber process) { return process != kNoProcess && process == gChild.process; }

// ---- Launching

// Of a bundle, the first item in its folder of executables that is not hidden.
Result<FSSpec> GetSubLaunchedItemExecutableSpec(const FSSpec& program) {
  const Result<FolderID> bundle = FSpGetDirectoryID(program);
  if (!bundle) return program;
  const Result<FSSpec> place = FindRelativeItem(*bundle, "Contents/MacOS");
  const Result<FolderID> folder = place ? FSpGetDirectoryID(*place) : place.failure();
  if (!folder) return Failure(fnfErr);
  for (const FolderEntry& entry : ListFolder(*folder).value_or({})) {
    if (!entry.name.view().starts_with('.')) return ItemIn(*folder, entry.name);
  }
  return Failure(fnfErr);
}

void ServeProgressWindow() {
  EventRecord event;
  if (GetNextEvent(updateMask, event)) ForceProgressUpdate();
}

Result<ProcessSerialNumber> LaunchWithPrivs(const FSSpec& program) {
  const Result<FSSpec> executable = GetSubLaunchedItemExecutableSpec(program);
  if (!executable) return executable.failure();
  const ScopeExit forgetPassword(AuthorizationDestroyRights);
  return AuthorizationExecuteWithPrivileges(*executable, ServeProgressWindow);
}

AppleEvent InstallEvent(const LaunchOptions& options) {
  AppleEvent event = {kInstallerSuite, kAutoInstallEvent};
  event.PutText(keyDirectObject, AsText(BytesOf(options)));
  const std::string_view text = gPBExtern.sublaunchText.text().substr(0, gPBExtern.sublaunchTextLength);
  if (!text.empty()) event.PutText(kSublaunchTextKey, text);
  if (options.Has(LaunchScreen::kPassDestination)) {
    event.PutFSSpec(kInstallLocationKey, ItemIn(ChosenDestination(), {}));
  }
  return event;
}

// No event may be looked at between the launch and the sending, or the child would start without its options.
// There is no wait for the child to appear in the process list, and so no deadline for it: the launch itself
// names the process, and a deadline would cut off the password question of a privileged launch.
Result<ProcessSerialNumber> LaunchInstaller(const FSSpec& program, const LaunchOptions& options) {
  const Result<ProcessSerialNumber> child =
      gInstallType.RunsPrivileged() ? LaunchWithPrivs(program) : LSOpenApplication(program);
  if (!child) return child;
  if (OSErr err = AESend(InstallEvent(options), *child)) return Failure(err);
  return child;
}

// ---- Waiting

std::string GetBNDLDisplayName(const FSSpec& program) {
  const Result<CFBundle> bundle = CFBundle::Create(program);
  const std::string name = bundle ? bundle->LocalizedInfoString("CFBundleName").value_or("") : "";
  return name.empty() ? program.name.str() : UTF8ToMacRoman(name);
}

void StopChild() {
  SendProgressAEvent(gChild.process, kAbortEvent, 0);
  gChild.stopped = true;
}

void HandleProgressClick(const EventRecord& event) {
  const WindowPart part = FindWindow(event);
  if (part != WindowPart::inContent || !gStopButton) return;
  const bool inStop = FindControl(event.window, GlobalToLocal(event.window, event.where)) == gStopButton;
  if (inStop && TrackControl(gStopButton, event)) StopChild();
}

// Without `stoppable` a click on Stop is passed over.
void HandleEvent(const EventRecord& event, bool stoppable) {
  const bool inProgressWindow = event.window == gProgressDialog;
  if (event.what == kHighLevelEvent) {
    AEProcessAppleEvent(event);
  } else if (event.what == updateEvt && inProgressWindow) {
    ForceProgressUpdate();
  } else if (event.what == updateEvt) {
    DialogSelect(event);
  } else if (event.what == mouseDown && inProgressWindow && stoppable) {
    HandleProgressClick(event);
  }
}

OSErr WaitForChild(ProcessSerialNumber process, const LaunchOptions& options) {
  const ScopedValue awaited(gChild, AwaitedChild{process});
  const bool isInstaller = options.launchFlags.Has(LaunchFlag::kIsInstaller);
  // Up to three events that were waiting from before are served first, with no click on Stop taken.
  for (int pending = 0; pending < kEventsBeforeWaiting; ++pending) {
    EventRecord event;
    if (GetNextEvent(everyEvent, event)) HandleEvent(event, false);
  }
  while (!gChild.result && GetProcessInformation(process)) {
    EventRecord event;
    if (WaitNextEvent(everyEvent, event, kChildPollTicks)) HandleEvent(event, true);

    // When this installer is told to stop, so is its child. Only an installer would understand that.
    HonourTerminationRequest();
    if (gReceivedAbortEvent && !gChild.stopped) StopChild();
    if (TerminationRequested() && !isInstaller) break;
  }
  // The child may have ended right behind its report.
  while (!gChild.result && AEProcessWaitingEvent(kInstallerSuite, kFinishedEvent)) continue;

  if (gChild.stopped) return kUserStopped;
  const bool owesResult = isInstaller && options.launchFlags.Has(LaunchFlag::kReport);
  // A child that ends without the report that it owes has not installed as far as anybody can tell.
  return gChild.result.value_or(owesResult ? procNotFound : noErr);
}

OSErr OpenOtherInstallers(const FSSpec& program, const LaunchOptions& options) {
  const Result<ProcessSerialNumber> child = options.launchFlags.Has(LaunchFlag::kIsInstaller)
                                                ? LaunchInstaller(program, options)
                                                : LaunchApplication(program);
  if (!child || !options.launchFlags.Has(LaunchFlag::kWait)) return child.error();

  SetProgressReadWrite(msg::kStateInstalling);
  SetProgressFileName(GetBNDLDisplayName(program));
  SetFrontProcess(*child);
  const OSErr result = WaitForChild(*child, options);
  if (options.Has(LaunchScreen::kProgressInParent)) SetFileProgress(kAllDonePercent);
  return result;
}

}  // namespace

OSErr SubLaunchItem(const FSSpec& target, const FileItemRec& action) {
  if (!HasSlot(action)) return noErr;
  const auto options = RecordFrom<LaunchOptions>(BytesOf(gFriendlyHdl[action.friendlyIndex]));
  const Result<FSSpec> program = ItemIsAlias(target) ? ResolveAliasFile(target) : target;
  if (!program) return program.error();

  if (options.Has(LaunchScreen::kProgressInParent)) ResetFileProgress(kAllDonePercent);
  return OpenOtherInstallers(*program, options);
}

OSErr NoteChildProgress(ProcessSerialNumber sender, int percent) {
  if (!IsAwaited(sender)) return errAEEventNotHandled;
  SetFileProgress(std::clamp(percent, 0, kAllDonePercent));
  return noErr;
}

OSErr NoteChildFinished(ProcessSerialNumber sender, OSErr result) {
  if (!IsAwaited(sender)) return errAEEventNotHandled;
  gChild.result = result;
  return noErr;
}
