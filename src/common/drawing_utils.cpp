#include "common/drawing_utils.h"

#include <algorithm>

#include "common/dialog_utils.h"
#include "platform/core/clock.h"
#include "platform/files/resources.h"
#include "platform/media/pictures.h"
#include "platform/ui/menus.h"

namespace {

constexpr std::chrono::nanoseconds kFlushInterval(33'333'333);

std::optional<std::chrono::nanoseconds> sLastFlush;

}  // namespace

void DrawGrayFrame(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  const Rect rect = GetDIRect(dialog, item);
  RGBForeColor(kFrameGrayColor);
  FrameRect(rect);
  EraseRect(rect.Inset(1, 1));
}

void DrawHorzGray(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  const Rect rect = GetDIRect(dialog, item);
  PenPat(PenPattern::kGray);
  MoveTo(rect.left, rect.bottom);
  LineTo(rect.right, rect.bottom);
}

void My_QDFlushPortBuffer() {
  if (sLastFlush && UpTime() - *sLastFlush <= kFlushInterval) return;
  QDFlushPortBuffer();
  sLastFlush = UpTime();
}

Str255 LimitMidStr(std::string_view text, int maxWidth) {
  if (StringWidth(text) <= maxWidth) return text;
  // By characters, not bytes: half of one would spoil the encoding of the whole text.
  CFString rest = DisplayText(text).unicode();
  const int room = maxWidth - 3 * StringWidth(".");
  size_t gap = rest.size();
  while (rest.size() >= 2 && StringWidth(rest) > room) {
    gap = rest.size() / 2 - 1;
    rest.erase(gap, 1);
  }
  return ToUTF8Str255(rest.insert(gap, u"..."));
}

int GetCFStringWidth(CFStringView text, const TextStyle& style) { return GetThemeTextWidth(text, style); }

void MySetMenuItemText(MenuRef menu, int item, std::string_view text, TryFirst first) {
  SetMenuItemText(menu, item, MyCFStringCreateWithPascalString(text, first));
}

Result<Image> GetComponentFromTIFFResource(ResID id) {
  const std::optional<Bytes> data = GetResource("TIFF"_os, id);
  if (!data) return Failure(resNotFound);
  return GetGraphicsImporterForData(*data);
}

OSErr DrawTIFFImage(ResID id, Point topLeft) {
  const Result<Image> picture = GetComponentFromTIFFResource(id);
  if (picture) DrawImage(*picture, topLeft);
  return picture.error();
}
