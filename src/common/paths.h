// From catalog entries and folder IDs to places on disk.
#pragma once

#include "platform/files/catalog.h"

// ".QARN Temp Items", once `GetTemporaryFolder` has had to fall back on it. It is deleted at quit, if empty.
extern std::optional<FSSpec> gTemporaryFolderSpec;

// "Disk:Folder:" and the leaf, in short names. It starts at the last folder that could be read.
std::string GetFullPathName(FolderID folder, std::string_view leaf = {});

// The index in `gfFiles` of the first entry with that ID; -1 when there is none.
int UniqueID2Index(uint16_t uniqueID);
// The same, but only when it comes before entry `index`.
std::optional<int> EarlierEntry(uint16_t uniqueID, int index);

// Makes the resource file of the current segment the current one.
void UseSubResFile();

// Creates the enclosing folders of entry `index` that are missing. `folder` goes in as the install folder and
// comes out as the one that receives the entry. A failure has been shown, unless this is an uninstall.
OSErr GetPathDirID(int index, FolderID& folder);

// The ID of the folder that the spec names.
Result<FolderID> GetFolderID(const FSSpec& folder);

// False for a folder that cannot be read.
bool IsEmptyDir(FolderID folder);

// The system file in a System Folder: its name, Finder information and fork lengths. Else fnfErr.
Result<CatInfo> GetSystemName(FolderID systemFolder);

enum class TempFolderCache { kUse, kIgnore };

// A folder for temporary files on the volume.
Result<FolderID> GetTemporaryFolder(VRefNum volume, TempFolderCache cache = TempFolderCache::kUse);
