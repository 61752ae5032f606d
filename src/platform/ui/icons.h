// Icons. Each is an `Image`, and no picture when it cannot be had; draw it with `DrawImage` or `PlotIconRef`.
#pragma once

#include "platform/files/fsspec.h"
#include "platform/ui/image.h"

using IconRef = Image;

constexpr OSType kGenericApplicationIcon = "APPL"_os;
constexpr OSType kGenericDocumentIcon = "docu"_os;
constexpr OSType kGenericFloppyIcon = "flpy"_os;
constexpr OSType kGenericFolderIcon = "fldr"_os;
constexpr OSType kGenericHardDiskIcon = "hdsk"_os;
constexpr OSType kOpenFolderIcon = "ofld"_os;
constexpr OSType kAlertStopIcon = "stop"_os;
constexpr OSType kAlertNoteIcon = "note"_os;
constexpr OSType kAlertCautionIcon = "caut"_os;

// One of the system's own.
IconRef GetIconRef(OSType type);
// A bundle's or folder's own icon, else the system's for that kind of item.
IconRef GetIconRefFromFile(const FSSpec& item);

// The largest icon in 'icns' data, and the reverse.
IconRef IconRefFromIconFamily(ByteSpan family);
Bytes IconRefToIconFamily(const IconRef& icon);

// From 'ICN#' or 'ics#' data (a bitmap, then its mask), in the colours of 'icl8' or 'ics8' data when given.
IconRef IconRefFromBitmaps(ByteSpan bitmapAndMask, ByteSpan colors = {});
// From the 'cicn' resource. IDs 0, 1 and 2 fall back on the stop, note and caution icons.
IconRef GetCIcon(ResID id);

enum class IconTransform { kNone, kSelected };
void PlotIconRef(const Rect& rect, const IconRef& icon, IconTransform transform = IconTransform::kNone);
