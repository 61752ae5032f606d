// Fonts, and the layout of text in a box. Where nobody sees the windows, widths are estimates, so that Qt
// need not start for them.
#pragma once

#include <QFont>

#include "platform/ui/drawing.h"

class QPainter;

namespace host {

QFont ToQFont(const TextStyle& style);
FontInfo MetricsOf(const TextStyle& style);

// With the painter's pen.
void PaintText(QPainter& painter, CFStringView text, const TextStyle& style, const Rect& box,
               TextBoxOptions options = {});

}  // namespace host
