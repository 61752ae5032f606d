#include "install/stop_polling.h"

#include "archive/catalog.h"
#include "common/alerts.h"
#include "common/dialog_utils.h"
#include "platform/core/clock.h"
#include "platform/system/signals.h"
#include "screens/progress.h"
#include "shell/event_suite.h"

OSErr gAbortErr = noErr;
Ticks gNextTime = 0;
bool gSearching = false;
Ticks gSearchTime = 0;

namespace {

bool UserConfirmsStop() {
  if (!ProgressAbort()) return false;
  if (VerifyAbort()) return true;
  ForceProgressUpdate();
  return false;
}

}  // namespace

OSErr GiveProgressTime() {
  const Ticks now = TickCount();
  if (now <= gNextTime && !TerminationRequested()) return gAbortErr;
  if (MyProgressAbort()) return gAbortErr = kUserStopped;

  gNextTime = now + gNextCheckTicks;
  if (gSearching && now > gSearchTime) {
    ShowHideSearchProgress(true);
    gSearching = false;
  }
  return gAbortErr;
}

OSErr PollForStop() {
  if (TickCount() <= gNextTime && !TerminationRequested()) return noErr;
  if (MyProgressAbort()) return kUserStopped;
  gNextTime = TickCount() + gNextCheckTicks;
  return noErr;
}

bool MyProgressAbort() {
  if (gnFiles == 0) return false;
  if (ProgNeedUpdate()) ForceProgressUpdate();
  // The abort event, or a signal, is looked for last: it may be the very event that is handled here. Only
  // `GiveProgressTime` keeps a stop for the rest of the run; a loop that asks here on its own schedule
  // returns it.
  return gAbortErr != noErr || UserConfirmsStop() || gReceivedAbortEvent;
}

bool ProgNeedUpdate() { return gProgressDialog && WindowHasUpdateRgn(gProgressDialog); }
