// What the installer knows about itself, and how its run has gone so far.
#pragma once

#include "platform/files/fsspec.h"

extern CFString gArcName;     // the installer's name, for the screens' titles and the log
extern RefNum gAppResRefNum;  // its own resource file

// The result of the last run, or the error of the last recorded message. A parent installer is sent it.
extern OSErr gInstallerStatus;

extern bool gNeedRestart;   // what was installed needs a restart
extern bool gDoAskRestart;  // ...and the user has yet to be asked about it
extern bool gDoRestart;     // the user chose to restart

// Stands in for an alert in unattended mode: writes the UTF-8 text to standard error, keeps an error code in
// `gInstallerStatus` and ends the main loop. The process's exit status will be 1.
void RecordMessage(std::string_view text, OSErr error);
bool HasRecordedMessage();
void ForgetRecordedMessages();
// The error that the last recorded message kept since `ForgetRecordedError`, or noErr.
OSErr RecordedError();
void ForgetRecordedError();
