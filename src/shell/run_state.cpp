#include "shell/run_state.h"

#include "platform/system/standard_error.h"
#include "shell/main_loop.h"

CFString gArcName;
RefNum gAppResRefNum = 0;
OSErr gInstallerStatus = noErr;
bool gNeedRestart = false;
bool gDoAskRestart = false;
bool gDoRestart = false;

namespace {

bool gHasRecordedMessage = false;
OSErr gRecordedError = noErr;

}  // namespace

void RecordMessage(std::string_view text, OSErr error) {
  WriteStandardError(text);
  if (error != noErr) gInstallerStatus = gRecordedError = error;
  gHasRecordedMessage = true;
  gDoneFlag = true;
}

bool HasRecordedMessage() { return gHasRecordedMessage; }

void ForgetRecordedMessages() { gHasRecordedMessage = false; }

OSErr RecordedError() { return gRecordedError; }

void ForgetRecordedError() { gRecordedError = noErr; }
