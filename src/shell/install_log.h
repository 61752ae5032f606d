// The install log: UTF-16 text with a carriage return after each line. While none is open, nothing is
// written. A text given as bytes is read as UTF-8 if it can be, else in the installer's encoding.
#pragma once

#include "common/messages.h"
#include "platform/files/fsspec.h"

extern RefNum gLogRefNum;  // 0 while none is open

// Around a resource's name in the log. Start-up sets them once the user's language is chosen.
extern Str255 gLeftQuote;
extern Str255 gRightQuote;

// Of the log and of other saved texts.
extern OSType gLogType;
extern OSType gLogCreator;
void GetTextFileTypeCreator();

// Opens the log and writes its header, if the settings ask for one and none is open. `near` is the folder for
// the location "where the first item goes"; an uninstall always logs in the user's own folder.
void CreateLogFile(FolderID near = {});

// With its closing lines, the last of which is the label; without one that line is empty.
void CloseLogFile(std::optional<Message> label);
// Takes back what this run has written.
void DiscardLogFile();
// Closes it as it stands, without closing lines, for a run that ends before it has begun to install.
void LeaveLogFile();

enum class LogEnding { kNone, kBlank, kReturn, kBlankAndReturn };

// Installer variables in the text are replaced.
void WriteLogFile(std::string_view text, LogEnding ending);
void WriteLogCFString(CFStringView text);

// A line: the label, a blank and the text.
void WriteLogFile2(Message label, std::string_view text);
void WriteLogFile2(Message label, CFStringView text);
// The same, but it ends in a blank, for the caller to go on.
void WriteLogFile3(Message label, std::string_view text);

// A line about a resource that was added or removed.
void ResLogCallBack(OSType type, ResID id, std::string_view name, Message label);

// Deletes a file or an empty folder. A folder that holds nothing but the log counts as empty.
OSErr DeleteTryLog(const FSSpec& item);

// The folder that holds the innermost application bundle at or above `folder`.
std::optional<FolderID> LocationIsInBundle(FolderID folder);
