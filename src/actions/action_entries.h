// Questions about action entries, and the care of their texts.
#pragma once

#include "archive/file_item.h"

constexpr OSErr kProtectedFolder = -2;  // the target is a volume's root, or the Desktop
constexpr OSErr kUnknownMode = -4;

// An action at its place in a run.
struct ActionSite {
  FileItemRec& entry;
  int index;
  FolderID current;  // the folder that the run is in at this entry
};

// Whether it runs at once, without a target on disk.
bool IsSearchLessAction(const FileItemRec& entry);

// Of any entry. Its condition is looked for among the first `count` entries of `gfFiles`.
bool IsInstallConditionSatisfied(const FileItemRec& entry, int count);
bool ItemWasExecuted(const FileItemRec& entry);
// Null unless that entry is one of the first `count`, and has run.
const FileItemRec* FindExecutedEntry(uint16_t uniqueID, int count);

// The item that an entry has installed or found, under the name that it has on disk. A folder is in folder
// form.
FSSpec GetNewShortItemName(const FileItemRec& entry);

// An action on the enclosing folder has a folder for its target, whatever it looked for. A bundle counts as a
// file, since the user sees it as one.
bool IsTargetAFile(const FileItemRec& entry);
bool IsTargetAFolder(const FileItemRec& entry);
bool IsTargetABundle(const FileItemRec& entry);

// A file target is an ordinary `FSSpec`. A folder or bundle target is in folder form: `parID` holds the
// folder's own ID, which alone identifies it.
bool HasFolderFormTarget(const FileItemRec& entry);

// Only move, alias and copy actions have a destination code. Any other gives 0.
bool ActionHasMoveToLoc(const FileItemRec& entry);
MoveCode GetActionMoveToLoc(const FileItemRec& entry);

// At most 255 bytes of the text.
inline Str255 Handle2String(Handle text) { return text.text(); }

// While it lives, the working copy of an action has texts of its own, so that substituting variables in them
// leaves the catalog's alone. It does nothing for a file or a folder.
class [[nodiscard]] SavedActionHandles {
 public:
  explicit SavedActionHandles(FileItemRec& entry);
  SavedActionHandles(const SavedActionHandles&) = delete;
  SavedActionHandles& operator=(const SavedActionHandles&) = delete;
  ~SavedActionHandles();

 private:
  struct Saved {
    BeU32* field;
    Handle original;
    Handle duplicate;
  };
  std::vector<Saved> saved_;
};
