// Contents that are installed more than once, or after their disk has gone, are first extracted into a file
// in the temporary folder, and copied from that shadow file.
#pragma once

#include "install/file_installer.h"
#include "platform/core/scope_exit.h"

// Whether entry `index` is such a source, and this run needs it.
bool NeedToExtractCaster(int index);
// Whether a chosen copy would look for entry `index` as its source. A copy knows its source by the low half
// of its checksum field alone.
bool IsSourceOfAWantedCopy(int index);

// By the unique ID of the source entry.
void AddFSSpec2ShadowHdl(uint16_t sourceID, const FSSpec& file);
// Deletes one that could not be filled. The entries that depend on it are then skipped.
void GiveUpShadowFile(uint16_t sourceID);
// Also true of one that was given up.
bool FindShadowFile(uint16_t sourceID);
// Deletes them all.
void KillShadowFilesHandle();

bool ComesFromShadowFile(const FileJob& job);
// `original`, when given, is looked for first, as the file's own source would be, and gives it what the
// shadow file does not have.
OSErr InstallFromShadowFile(FileJob& job, ContentSource* original = nullptr);

// While it lives, every file of a shadow folder is a source.
class [[nodiscard]] ShadowFolderMarks {
 public:
  ShadowFolderMarks();
  ShadowFolderMarks(const ShadowFolderMarks&) = delete;
  ShadowFolderMarks& operator=(const ShadowFolderMarks&) = delete;
  ~ShadowFolderMarks();

 private:
  std::vector<int> marked_;  // the entries that were not sources before
};

// While it lives, folder entry `index` stands at another place, where its contents are yet to be dealt with.
class [[nodiscard]] ShadowFolderStandIn {
 public:
  ShadowFolderStandIn(int index, FolderID place);

 private:
  ScopedValue<FileItemRec> folder_;
};
