// The installer's fixed drawing styles, and texts and pictures at the drawing boundary.
#pragma once

#include "common/unicode_text.h"
#include "platform/core/errors.h"
#include "platform/ui/drawing.h"

constexpr RGBColor kFrameGrayColor = Gray(0xAAAA);

// Both can be user-item procedures. The frame's inside is erased.
void DrawGrayFrame(DialogRef dialog, int item);
void DrawHorzGray(DialogRef dialog, int item);  // along the item's bottom edge

// Flushes, but no more than 30 times a second.
void My_QDFlushPortBuffer();

// With "..." for as much of its middle as makes it fit `maxWidth` in the current port's font.
Str255 LimitMidStr(std::string_view text, int maxWidth);
int GetCFStringWidth(CFStringView text, const TextStyle& style = {});
void MySetMenuItemText(MenuRef menu, int item, std::string_view text, TryFirst first);

// The picture in a 'TIFF' resource; resNotFound when there is none.
Result<Image> GetComponentFromTIFFResource(ResID id);
// At its natural size, in the current port.
OSErr DrawTIFFImage(ResID id, Point topLeft);
