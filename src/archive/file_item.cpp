/*
 * Picks the fields that hold text handles by the kind of action; files, folders and unlisted kinds
 * give none. The pointers lead into the record itself, so they must not outlive it.
 */
#include "archive/file_item.h"

std::vector<BeU32*> FileItemRec::TextFields() {
  if (!IsAction()) return {};
  switch (actionKind()) {
    case ActionKind::kDelete:
    case ActionKind::kMove:
    case ActionKind::kRename:
    case ActionKind::kFind:
    case ActionKind::kMakeAlias:
    case ActionKind::kCopy:
    case ActionKind::kLaunchURL:
    case ActionKind::kDockOrLoginItem:
    case ActionKind::kNothing:
    case ActionKind::kUnixScript: return {&finderLocation};
    case ActionKind::kMessage: return {&fileType, &fileCreator, &finderLocation};
    case ActionKind::kEditText: return {&unixMode, &unixOwner, &finderLocation};
    default: return {};
  }
}
