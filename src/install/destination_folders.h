// Which folder an entry goes into, by its location kind.
#pragma once

#include "archive/file_item.h"
#include "common/messages.h"

struct LocationRequest {
  int index = -1;  // of the entry that asks, or negative
  LocationKind kind = LocationKind::kInstallFolder;
  uint16_t linkedID = 0;
  uint8_t volumeSelector = 0;  // 1 to 5 name a domain of `FindFolder`; any other leaves the volume as it is
  Message prompt = msg::kPromptInstall;  // for LocationKind::kAskUser, with `name` as ^0
  std::string_view name;
};

// `folder` goes in as the caller's destination, and stays so for a kind that names no other place. kSkipped
// when the linked entry was not installed, fnfErr when there is none, kUserStopped when the user gave up
// choosing.
OSErr GetExtractDirID2(const LocationRequest& request, FolderID& folder);
// The same for the entry's own location.
OSErr GetExtractDirID(int index, FolderID& folder);

// Whether the entry goes to a place of the system's, and not to one that follows from the user's choice.
bool GoesOutsideInstallFolder(const FileItemRec& item);

// Whether the entry's stored position in the Finder means anything where it goes.
bool KeepsFinderPosition(const FileItemRec& item);

// The room for a file, or for the files that go into a folder, in whole blocks.
uint64_t GetSizeOfItem(int index, uint32_t blockSize);

// The index of the last package of the Easy install that holds the entry. kNoPackage as soon as one holds it
// whose files are picked one by one.
int EasyNonListPackage(const FileItemRec& item);
