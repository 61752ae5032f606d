/*
 * Turns drawing calls into operations on the current port, painted with QPainter. An operation is
 * a closure that holds copies of the rectangle, colour and font it needs, so later changes of
 * state do not reach it. Colours, pen, font and clip live in the port's DrawingState, which
 * State() looks up at each use. DrawingScope gives a port a fresh state for a while and then puts
 * the old one back.
 */
#include "platform/ui/drawing.h"

#include <QPainter>

#include "platform/core/scope_exit.h"
#include "platform/ui/host_look.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_text.h"
#include "platform/ui/host_window.h"

using host::ToQColor;
using host::ToQRect;

namespace {

using Cover = host::Port::Cover;

constexpr float kHiliteOpacity = 0.22F;

// With no current port, what is set is lost.
DrawingState& State() {
  static DrawingState unused;
  // Without a port, `unused` is reset at each access, so callers get a default state and need no
  // null check.
  return GetPort() ? GetPort()->state : (unused = {});
}

void Fill(const Rect& rect, const QColor& color) {
  if (!GetPort()) return;
  GetPort()->Draw(rect, color.alphaF() == 1 ? Cover::kWholly : Cover::kPartly,
                  [=](QPainter& painter) { painter.fillRect(ToQRect(rect), color); });
}

QColor Translucent(QColor color, float opacity) {
  color.setAlphaF(opacity);
  return color;
}

QColor PenColor() {
  return Translucent(ToQColor(State().foreColor), State().pattern == PenPattern::kGray ? 0.5F : 1);
}

// `reach` is what the letters may touch.
void DrawText(const CFString& text, const Rect& box, const Rect& reach, TextBoxOptions options) {
  if (!GetPort() || text.empty()) return;
  GetPort()->NoteText(box, text);
  host::DrawInPort(reach, [=, style = State().text, color = State().foreColor](QPainter& painter) {
    painter.setPen(ToQColor(color));
    host::PaintText(painter, text, style, box, options);
  });
}

}  // namespace

// ---- Ports

GrafPtr GetWindowPort(WindowRef window) { return window ? &window->port : nullptr; }
void SetPort(WindowRef window) { SetPort(GetWindowPort(window)); }

DrawingScope::DrawingScope(GrafPtr port) : port_(port) {
  SetPort(port);
  // The clip is carried over, so drawing inside the scope stays within the limits set outside it.
  saved_ = std::exchange(State(), {.clip = State().clip});
}

DrawingScope::~DrawingScope() {
  // Code inside the scope may have set another port, and State() belongs to the current one. The
  // scope's port stays current afterwards.
  SetPort(port_);
  State() = saved_;
}

// ---- State

void RGBForeColor(RGBColor color) { State().foreColor = color; }
void RGBBackColor(RGBColor color) { State().backColor = color; }
void PenPat(PenPattern pattern) { State().pattern = pattern; }

void ClipRect(const Rect& rect) {
  // Narrows the clip and never widens it: {0, 0, 100, 100} cut by {50, 50, 200, 200} leaves {50,
  // 50, 100, 100}. With no clip yet, `rect` itself becomes the clip.
  const Rect old = State().clip.value_or(rect);
  State().clip = {std::max(old.top, rect.top), std::max(old.left, rect.left),
                  std::min(old.bottom, rect.bottom), std::min(old.right, rect.right)};
}

// ---- Shapes

void EraseRect(const Rect& rect) {
  FillRect(rect, State().backColor);
  host::Port* port = GetPort();
  // The flag keeps an erase procedure that itself calls EraseRect from being entered again without
  // end.
  if (!port || !port->eraseProc || port->isErasing) return;
  const ScopedValue erasing(port->isErasing, true);
  const DrawingScope scope;
  ClipRect(rect);
  port->eraseProc(rect);
}

void SetWindowEraseProc(WindowRef window, std::function<void(const Rect&)> erase) {
  if (window) window->port.eraseProc = std::move(erase);
}

void FillRect(const Rect& rect, RGBColor color) { Fill(rect, ToQColor(color)); }

void BlendRect(const Rect& rect, RGBColor color, uint16_t opacity) {
  Fill(rect, Translucent(ToQColor(color), float(opacity) / UINT16_MAX));
}

void HiliteRect(const Rect& rect) { Fill(rect, Translucent(host::kAccentColor, kHiliteOpacity)); }

void FrameRect(const Rect& rect) {
  host::DrawInPort(rect, [rect, color = PenColor()](QPainter& painter) {
    // Taking the inside from the whole leaves a border of rectangles that do not overlap, so a
    // half-transparent pen is not painted twice at the corners. A rectangle no more than 2 wide or
    // high is filled.
    const QRegion inside = rect.Inset(1, 1).empty() ? QRegion() : ToQRect(rect.Inset(1, 1));
    for (const QRect& side : QRegion(ToQRect(rect)) - inside) painter.fillRect(side, color);
  });
}

void MoveTo(int h, int v) { State().pen = {v, h}; }

void LineTo(int h, int v) {
  const Point from = std::exchange(State().pen, {v, h});
  // The end pixel belongs to the line: from h 2 to h 6 at v 3 the bounds are {3, 2, 4, 7}, five
  // pixels wide.
  const Rect bounds = {std::min(from.v, v), std::min(from.h, h), std::max(from.v, v) + 1,
                       std::max(from.h, h) + 1};
  if (from.v == v || from.h == h) return Fill(bounds, PenColor());
  host::DrawInPort(bounds, [=, color = PenColor()](QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color);
    painter.drawLine(QLineF(from.h, from.v, h, v).translated(0.5, 0.5));
  });
}

// ---- Pictures

void DrawImage(const Image& image, const Rect& destination) {
  if (!image || !GetPort()) return;
  GetPort()->Draw(destination, image.pixels()->image.hasAlphaChannel() ? Cover::kPartly : Cover::kWholly,
                  [=](QPainter& painter) { host::PaintImage(painter, image, ToQRect(destination)); });
}

void DrawImage(const Image& image, Point topLeft) {
  DrawImage(image, image.bounds().Offset(topLeft.h, topLeft.v));
}

Image CapturePort() { return GetPort() && host::HasViewer() ? host::ToImage(GetPort()->Render()) : Image(); }

void CopyBits(const Image& captured, const Rect& rect) {
  if (!GetPort()) return;
  // Painted from the port's origin and not from the corner of `rect`, so the pixels of a captured
  // port return to their places.
  GetPort()->Draw(rect, Cover::kWholly,
                  [=](QPainter& painter) { painter.drawImage(0, 0, host::ToQImage(captured)); });
}

// ---- Text

void TextFont(FontID font) { State().text.font = font; }
void TextSize(int size) { State().text.size = size; }
void TextFace(FontFace face) { State().text.face = face; }

FontInfo GetFontInfo() { return host::MetricsOf(State().text); }
int StringWidth(const DisplayText& text) { return GetThemeTextWidth(text, State().text); }

void DrawString(const DisplayText& text) {
  const FontInfo font = GetFontInfo();
  const Point pen = State().pen;
  // The pen marks the baseline: at v 100, with ascent 12 and descent 3, the box runs from 88 to
  // 103. The letters may reach one descent beyond it on each side.
  const Rect box = {pen.v - font.ascent, pen.h, pen.v + font.descent, pen.h + StringWidth(text)};
  DrawText(text.unicode(), box, box.Inset(-font.descent, -font.descent), {.wrap = Wrapping::kNone});
  MoveTo(box.right, pen.v);
}

void DrawThemeTextBox(const DisplayText& text, const Rect& box, TextBoxOptions options) {
  DrawText(text.unicode(), box, box, options);
}

void TETextBox(const DisplayText& text, const Rect& box, Justification just) {
  // Erasing first keeps an earlier, longer text from showing around the new one.
  EraseRect(box);
  DrawThemeTextBox(text, box, {.just = just});
}
