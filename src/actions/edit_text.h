// The action that edits a text file or a property list, or reads one into a variable.
#pragma once

#include "platform/files/fsspec.h"

struct FileItemRec;

enum class EditMode : uint8_t {
  kPrepend = 1,
  kAppend = 2,
  kAddKey = 3,
  kDelete = 4,
  kRemoveKey = 5,
  kInsertBefore = 6,
  kInsertAfter = 7,
  kReplace = 8,
  kSetKey = 9,
  kReadText = 10,
  kReadKey = 11,
};

constexpr OSErr kNotAPropertyList = -410;
constexpr OSErr kKeyExists = -414;
constexpr OSErr kKeyNotFound = -415;
constexpr OSErr kValueNotText = -416;
constexpr OSErr kTextNotFound = -2026;

// paramErr when a text that the mode needs is empty. After any failure the file is as it was.
OSErr EditTextFileItem(const FSSpec& file, const FileItemRec& entry);
