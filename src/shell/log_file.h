// Where the install log lies, and what becomes of an earlier one there.
#pragma once

#include <string>

#include "platform/files/fsspec.h"

struct LogFile {
  FSSpec spec;
  RefNum fork = 0;           // open for writing, at its end
  uint64_t oldLength = 0;    // of the log that it goes on from
  bool isUsersOwn = false;   // it lies in the console user's folder, where root's rights are not used
  bool isInTransit = false;  // it lies in the temporary folder until the run has made the one that it is for
};

// "Log" gives "Log.1", and that "Log.2", in at most 63 bytes. An extension is not a number, and stays.
std::string AutoSuffixName(const std::string& name);

// The log's place in a folder, under the name that the settings give.
Result<FSSpec> LogFileIn(FolderID folder);

// A plain file of the log's kind; whatever else bears the log's name is not this installer's to delete or
// to write into.
bool IsEarlierLog(const FSSpec& item);

// `near` is the folder for the location "where the first item goes".
Result<LogFile> OpenLogFile(FolderID near);

// Both are for a log that has been closed. Where the folder that the settings name cannot take it, it goes
// to the root of its volume.
void MoveLogToOtherFolder(const FSSpec& log);
void DeleteLogFile(const LogFile& log);
