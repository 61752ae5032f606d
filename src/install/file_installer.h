// The life of one installed file, wherever its contents come from: its place, the item that it replaces, its
// attributes, and taking it back when it fails.
#pragma once

#include "archive/file_item.h"
#include "common/messages.h"
#include "platform/files/forks.h"

struct FileJob {
  FileItemRec& item;  // the working copy
  int index;
  FolderID folder;        // in: the install folder; out: the folder that the entry is meant for
  bool asShadow = false;  // only make its shadow file
  FSSpec file;            // out: the file that was made; to update or merge, in the temporary folder
};

// Which forks external code wants on disk. The others are still read.
struct WantedForks {
  bool Has(Fork fork) const { return fork == Fork::kData ? data : resource; }

  bool data = true;
  bool resource = true;
};

// Each step shows its own failure, and adds what it has read to the progress bars.
class ContentSource {
 public:
  virtual ~ContentSource() = default;

  // Comes before anything on the disk is changed.
  virtual OSErr Locate() { return noErr; }
  // Fills the new, empty file. kSkipped gives the entry up, and lets the run go on.
  virtual OSErr Fill(const FSSpec& file, WantedForks wanted) = 0;
};

// After kSkipped the entry has left no trace. What a failure leaves is for the rollback to undo.
OSErr InstallFile(FileJob& job, ContentSource& source);

// Deletes what is left of the files that were made in a temporary folder to update or merge into another:
// those given up after they were filled. Ends the run with its other temporary files.
void DeleteUsedUpFiles();
// Deletes one of them once it has served.
void DiscardUsedUpFile(const FSSpec& file);

// Shows a message about a file, whose name is its ^0, unless the result is no failure or is a stop. Returns
// the result.
OSErr TellUserAboutFile(Message message, OSErr error, std::string_view name = {});
// The same, but an I/O error has a message of its own.
OSErr GenericReadUser(Message message, OSErr error, std::string_view name = {});
// For a file that could not be created, or filled from a shadow file: one message, whatever the error.
OSErr ReportCreationError(OSErr error);
// For contents that could not be extracted from the archive, or copied from a shadow file: an I/O error and a
// full disk have messages of their own.
OSErr ReportExtractionError(OSErr error, std::string_view name);
