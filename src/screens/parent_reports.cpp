#include "screens/parent_reports.h"

#include "shell/event_suite.h"

namespace {

int gLastProgPercent = 0;

}  // namespace

void SendProgressAEvent(ProcessSerialNumber target, OSType event_id, int16_t value) {
  AppleEvent event = {.eventClass = kInstallerSuite, .eventID = event_id};
  AESend(event.PutShort(keyDirectObject, value), target);
}

void SendProgressPercent(int percent) {
  const bool is_wanted = gUSBInstaller || gSublaunchExtra.Has(LaunchScreen::kProgressInParent);
  if (!is_wanted || percent == gLastProgPercent) return;
  gLastProgPercent = percent;
  SendProgressAEvent(gCallerPSN, kProgressEvent, static_cast<int16_t>(percent));
}

void SendFinishedEvent(OSErr result) {
  if (gUSBInstaller || gAScriptInstall) SendProgressAEvent(gCallerPSN, kFinishedEvent, result);
}
