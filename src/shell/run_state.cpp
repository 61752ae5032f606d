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

}  // namespace

void RecordMessage(std::string_view text, OSErr error) {
  WriteStandardError(text);
  if (error != noErr) gInstallerStatus = error;
  gHasRecordedMessage = true;
  gDoneFlag = true;
}

bool HasRecordedMessage() { return gHasRecordedMessage; }

void ForgetRecordedMessages() { gHasRecordedMessage = false; }
