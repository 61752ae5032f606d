/*
 * Sends progress and the final result to the calling process as Apple events, each with one short
 * number as its direct object.
 */
#include "screens/parent_reports.h"

#include "shell/event_suite.h"

namespace {

// The last percent sent; as it starts at 0, a first report of 0 is not sent.
int gLastProgPercent = 0;

}  // namespace

void SendProgressAEvent(ProcessSerialNumber target, OSType eventId, int16_t value) {
  AppleEvent event = {.eventClass = kInstallerSuite, .eventID = eventId};
  AESend(event.PutShort(keyDirectObject, value), target);
}

void SendProgressPercent(int percent) {
  const bool isWanted = gUSBInstaller || gSublaunchExtra.Has(LaunchScreen::kProgressInParent);
  if (!isWanted || percent == gLastProgPercent) return;
  gLastProgPercent = percent;
  SendProgressAEvent(gCallerPSN, kProgressEvent, static_cast<int16_t>(percent));
}

void SendFinishedEvent(OSErr result) {
  if (gUSBInstaller || gAScriptInstall) SendProgressAEvent(gCallerPSN, kFinishedEvent, result);
}
