// How files and folders are named.
#pragma once

#include "platform/core/errors.h"
#include "platform/core/pascal_string.h"

using VRefNum = int16_t;  // a mounted volume
using DirID = int32_t;    // a folder within its volume; it survives renames and moves
using RefNum = int16_t;   // an open fork or resource file; 0 is none

constexpr DirID fsRtParID = 1;  // the parent of a volume's root
constexpr DirID fsRtDirID = 2;  // a volume's root

struct FolderID {
  VRefNum vRefNum = 0;
  DirID dirID = 0;

  bool operator==(const FolderID&) const = default;
};

// An item, which need not exist, by its folder and its name there. An empty name stands for the folder
// itself.
struct FSSpec {
  VRefNum vRefNum = 0;
  DirID parID = 0;
  Str63 name;

  FolderID parent() const { return {vRefNum, parID}; }
  bool operator==(const FSSpec&) const = default;
};

inline FSSpec ItemIn(FolderID folder, std::string_view name) { return {folder.vRefNum, folder.dirID, name}; }
