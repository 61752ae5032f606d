// How the destination screen pictures a volume or a folder.
#pragma once

#include "platform/ui/icons.h"
#include "platform/ui/ui_types.h"

struct VolumeRec;

struct Place {
  IconRef icon;
  CFString name;
  CFString remark;  // under the name
  bool isRefused = false;
};

Place VolumePlace(const VolumeRec& volume);
Place ChosenFolderPlace();

// Both draw in the current port: a cell of the strip, and the large picture of the destination.
void DrawVolumeIcon(const Place& place, const Rect& cell, bool selected, IconTransform transform);
void DrawPlacePicture(const Place& place, const Rect& rect);
