// Paths and Unicode names.
//
// Every item has an `FSSpec`, so there is no second kind of reference. A name that does not fit 31 Mac Roman
// bytes appears in it shortened, with "#" and a number. The shortened name stands for the long one in every
// folder: an item that is created, renamed or moved under it gets the long name.
#pragma once

#include "platform/files/fsspec.h"

// The existing item at a path: empty for `folder` itself, which is then given by its name and parent; a name;
// ":relative:path", in which "::" goes up; or "Volume:full:path".
Result<FSSpec> FSMakeFSSpec(FolderID folder, std::string_view path = {});

// The existing item of that name in a folder.
Result<FSSpec> FSMakeFSRefUnicode(FolderID folder, CFStringView name);
// The same, whether or not it exists. Fails only for a name that no item can have.
Result<FSSpec> UnicodeItemIn(FolderID folder, CFStringView name);

// The existing item at a UTF-8 path such as "Contents/Info.plist". bdNamErr when it has "..".
Result<FSSpec> FindRelativeItem(FolderID folder, std::string_view path);

// Of an existing item. A volume's root has the volume's name.
Result<CFString> FSGetUnicodeName(const FSSpec& item);

// The real host path, uncut. Only the item's folder has to exist.
Result<std::string> FSRefMakePath(const FSSpec& item);
// "Volume:Folder:Item" in UTF-8, with long names and no final colon.
Result<std::string> FSRefMakeHFSPath(const FSSpec& item);

enum class LastLink { kKeep, kFollow };

// The item, which need not exist, at a real host path. Links on the way to it are followed, within
// QUENNELBRY_ROOT.
Result<FSSpec> FSPathMakeSpec(std::string_view path, LastLink lastLink = LastLink::kKeep);

// The real host path of an absolute path that is meant as seen from inside QUENNELBRY_ROOT.
std::string PathOnStartupVolume(std::string_view path);

// Whether an item can have that name. See catalog.h for what cannot be one.
bool IsValidItemName(std::string_view name);
