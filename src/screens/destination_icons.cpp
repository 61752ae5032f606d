/*
 * Turns a volume or the chosen folder into a Place, which holds just what drawing needs, and draws
 * it as a cell of the strip or as the large picture. The three marking pictures are loaded once by
 * InitDiskGraphics and shared by the drawing functions. Refusal is decided when the Place is made;
 * drawing only reads the flag.
 */
#include "screens/destination_icons.h"

#include "common/drawing_utils.h"
#include "common/unicode_text.h"
#include "screens/candidate_volumes.h"
#include "screens/chrome.h"
#include "screens/destination.h"
#include "screens/destination_screen.h"

namespace {

constexpr ResID kRingPictureID = 1000;
constexpr ResID kArrowPictureID = 1001;
constexpr ResID kStopPictureID = 1002;

constexpr int kIconSide = 64;
constexpr int kIconTop = 16;  // within the cell
constexpr int kRingRise = 6;  // above the icon
constexpr int kStopBadgeSide = 32;
constexpr int kStopBadgeShift = 2;  // up and to the right of the icon's bottom right corner
constexpr int kLabelHeight = 36;
constexpr int kLabelBottomMargin = 2;
constexpr int kLabelSideMargins = 5;

Image gRingComponent;
Image gArrowComponent;
Image gStopComponent;

// Centred horizontally only. A 64 pixel icon in a cell 150 wide starts 43 from its left edge.
Rect CenteredRect(const Rect& cell, int top, int width, int height) {
  const int left = cell.left + (cell.width() - width) / 2;
  return {top, left, top + height, left + width};
}

void DrawLabel(const Place& place, const Rect& cell) {
  const int width = cell.width() - kLabelSideMargins;
  // Only the name is shortened, so a long one cannot push the remark off the second line.
  const CFString name = TruncateThemeText(place.name, width, {.size = kScreenTextSize});
  const int bottom = cell.bottom - kLabelBottomMargin;
  TextSize(kScreenTextSize);
  DrawThemeTextBox(name + u"\r" + place.remark, {bottom - kLabelHeight, cell.left, bottom, cell.right},
                   {.just = Justification::kCenter});
}

}  // namespace

OSErr InitDiskGraphics() {
  const TIFFPicture pictures[] = {
      {kRingPictureID, gRingComponent}, {kArrowPictureID, gArrowComponent}, {kStopPictureID, gStopComponent}};
  OSErr first = noErr;
  // Loaded one by one, because LoadTIFFPictures stops at a failure: a missing ring must not cost
  // the arrow and the stop sign too.
  for (const TIFFPicture& picture : pictures) {
    const OSErr err = LoadTIFFPictures({picture});
    if (first == noErr) first = err;
  }
  return first;
}

Place VolumePlace(const VolumeRec& volume) {
  const std::string freeSpace = FreeSpaceText(volume).str() + GetMessage(msg::kFreeSuffix).str();
  return {volume.iconRef, volume.displayName, u"(" + MyCFStringCreateWithBytes(freeSpace) + u")",
          volume.IsRefused()};
}

Place ChosenFolderPlace() {
  // Null when the folder's volume is no candidate; the folder then does not count as refused.
  const VolumeRec* volume = FindCandidateVolume(gFolderVRefNum);
  return {.icon = gCustomIconRef ? gCustomIconRef : GetIconRef(kGenericFolderIcon),
          .name = GetLongFolderName({gFolderVRefNum, gFolderDirID}),
          .isRefused = volume && volume->IsRefused()};
}

void DrawVolumeIcon(const Place& place, const Rect& cell, bool selected, IconTransform transform) {
  const Rect icon = CenteredRect(cell, cell.top + kIconTop, kIconSide, kIconSide);
  const Rect ring = CenteredRect(cell, icon.top - kRingRise, gRingComponent.width(), gRingComponent.height());
  // Drawn before the icon, which lies on top of it.
  if (selected) DrawImage(gRingComponent, ring);
  PlotIconRef(icon, place.icon, transform);
  if (place.isRefused) {
    const Rect corner = {icon.bottom - kStopBadgeSide, icon.right - kStopBadgeSide, icon.bottom, icon.right};
    // For an icon whose bottom right corner is at 100 across and 80 down, the badge covers 70 to
    // 102 across and 46 to 78 down. A refused place that is selected keeps its ring but gets no
    // arrow.
    DrawImage(gStopComponent, corner.Offset(kStopBadgeShift, -kStopBadgeShift));
  } else if (selected) {
    DrawImage(gArrowComponent, Point{ring.top, ring.right - gArrowComponent.width()});
  }
  DrawLabel(place, cell);
}

void DrawPlacePicture(const Place& place, const Rect& rect) {
  DrawImage(place.isRefused ? gStopComponent : place.icon, rect);
}
