#include "shell/stand_in.h"

#include "platform/system/signals.h"
#include "platform/ui/dialogs.h"
#include "screens/parent_reports.h"
#include "shell/event_suite.h"
#include "shell/settings.h"

namespace {

constexpr OSErr kCopyFailed = -1;
constexpr Ticks kPollTicks = 2;

bool IsRunning(ProcessSerialNumber process) { return static_cast<bool>(GetProcessInformation(process)); }

void RelayEvents(const Relaunch& relaunch) {
  AEInstallEventHandler(kInstallerSuite, kAbortEvent,
                        [=](const AppleEvent& event, AppleEvent&) { return AESend(event, relaunch.copy); });
  for (const OSType report : {kProgressEvent, kFinishedEvent}) {
    AEInstallEventHandler(kInstallerSuite, report, [=](const AppleEvent& event, AppleEvent&) {
      return event.sender == relaunch.copy ? AESend(event, relaunch.parent) : errAEEventNotHandled;
    });
  }
}

}  // namespace

Relaunch PassOnWaitingInstall(ProcessSerialNumber copy) {
  return {copy, AEForwardWaitingEvent(kInstallerSuite, kAutoInstallEvent, copy)};
}

bool IsWatched(const Relaunch& relaunch) {
  return gInstallType.IsUnattended() || relaunch.parent != kNoProcess;
}

void ServeEvents(EventMask mask) {
  EventRecord event;
  if (!WaitNextEvent(mask, event, kPollTicks)) return;
  if (event.what == updateEvt) DialogSelect(event);
  if (event.what == kHighLevelEvent) AEProcessAppleEvent(event);
}

void LingerUntil(Ticks deadline, ProcessSerialNumber copy) {
  while (TickCount() < deadline && IsRunning(copy) && !TerminationRequested()) ServeEvents();
}

OSErr StandInForCopy(const Relaunch& relaunch) {
  const ProcessSerialNumber copy = relaunch.copy;
  RelayEvents(relaunch);
  while (IsRunning(copy) && !TerminationRequested()) ServeEvents(everyEvent);
  if (IsRunning(copy)) SendProgressAEvent(copy, kAbortEvent, 0);
  while (IsRunning(copy)) ServeEvents(everyEvent);
  // The copy may have ended right behind its report.
  while (AEProcessWaitingEvent(kInstallerSuite, kFinishedEvent)) continue;
  return ProcessSucceeded(copy) ? noErr : kCopyFailed;
}
