// What the lists of the target chooser show: an icon and a name in each row.
#pragma once

#include "platform/files/fsspec.h"
#include "platform/ui/ui_types.h"

struct FileItemRec;

struct ChooserRow {
  CFString name;
  OSType icon = 0;  // one of the system's
};

ChooserRow FoundItemRow(const FSSpec& target, const FileItemRec& entry);

// The folders down to this one, the outermost first, and the innermost ten at most. The way ends at a bundle.
std::vector<ChooserRow> ParsePathName(FolderID folder);

// Both draw in the current port.
void FileDraw(const ChooserRow& row, const Rect& cell, bool selected);
void PathDraw(const ChooserRow& row, const Rect& cell, int level);
