// Whether an item that is already there gives way to the one being installed.
#pragma once

#include "archive/file_item.h"

extern bool gReplaceAll;  // the user has answered for the rest of the run

// Applies the rule, which may ask the user. On noErr the name is free, and a rollback brings the old item
// back. kSkipped when the old item stays. A file entry takes over the old file's place in the Finder.
OSErr ReplaceFile(const FSSpec& existing, FileItemRec& item, ReplaceFlags flags);

// The rule's answer alone, asked where the rule asks, for an item that stays as it is whatever it says: noErr
// when the entry goes ahead, kSkipped when the rule keeps the item, kUserStopped, or the error of reading it.
OSErr ReplaceRuleAllows(const FSSpec& existing, const FileItemRec& item);

enum class ItemKind { kFile, kFolder };
// Asks about a file that stands where a folder is to go, or the reverse, and moves it aside. kUserStopped
// when the user declines.
OSErr FileFolderReplace(const FileItemRec& item, const FSSpec& place, ItemKind arriving);

// kSkipped for an entry that only replaces, when it has no namesake to replace and the user does not insist.
OSErr CheckReplaceExists(bool hasNamesake, const FileItemRec& item);

// Makes a final version without a build number compare above those with one.
uint32_t FixFileVersion(uint32_t version);
// From the file's 'vers' 1, so adjusted; 0 when it has none.
uint32_t GetFileVers(const FSSpec& file);
