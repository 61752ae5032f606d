// Drawing into the current port: a window, beneath its controls, or a printed page. A window keeps what was
// drawn, and shows it at the next flush or the next look at the events. With no current port nothing is
// drawn.
#pragma once

#include <functional>
#include <optional>

#include "platform/ui/image.h"
#include "platform/ui/ui_types.h"

// ---- Ports

GrafPtr GetPort();
// A port that has been disposed of in the meantime counts as null.
void SetPort(GrafPtr port);
void SetPort(WindowRef window);
GrafPtr GetWindowPort(WindowRef window);

// Brings what was drawn to the screen now. An animation calls it before each `Delay`.
void QDFlushPortBuffer();

enum class PenPattern { kBlack, kGray };  // the foreground colour, or an even mix of it and what lies beneath

// Each port has its own. These are the normal values.
struct DrawingState {
  RGBColor foreColor = kBlackColor;  // of lines, frames and text
  RGBColor backColor = kWhiteColor;
  PenPattern pattern = PenPattern::kBlack;
  TextStyle text;
  Point pen;
  std::optional<Rect> clip;
};

// The port that is current now will be so again when the scope is left.
class [[nodiscard]] PortKeeper {
 public:
  PortKeeper() = default;
  PortKeeper(const PortKeeper&) = delete;
  PortKeeper& operator=(const PortKeeper&) = delete;
  ~PortKeeper() { SetPort(saved_); }

 private:
  GrafPtr saved_ = GetPort();
};

// Makes a window's port current, in the normal state but for its clip. When the scope is left, that port has
// its colours, font and clip back, and the earlier port is current again.
class [[nodiscard]] DrawingScope {
 public:
  explicit DrawingScope(WindowRef window) : DrawingScope(GetWindowPort(window)) {}
  explicit DrawingScope(GrafPtr port = GetPort());
  ~DrawingScope();

 private:
  PortKeeper previous_;
  GrafPtr port_;
  DrawingState saved_;
};

// ---- State

void RGBForeColor(RGBColor color);
void RGBBackColor(RGBColor color);
void PenPat(PenPattern pattern);
// Narrows the clip, until the enclosing `DrawingScope` ends.
void ClipRect(const Rect& rect);

// ---- Shapes

// With the background colour, or with the window's erase procedure when it has one.
void EraseRect(const Rect& rect);
void FillRect(const Rect& rect, RGBColor color);
// Lays the colour over what is there: 0 changes nothing, 0xFFFF covers it.
void BlendRect(const Rect& rect, RGBColor color, uint16_t opacity);
void FrameRect(const Rect& rect);  // one pixel wide, inside the rectangle
// Tints what is there with the selection colour. Text stays legible.
void HiliteRect(const Rect& rect);
void MoveTo(int h, int v);
void LineTo(int h, int v);  // both ends are drawn

// Called for each erase in the window, with its port current. An erase within the procedure is a plain one.
void SetWindowEraseProc(WindowRef window, std::function<void(const Rect&)> erase);

// ---- Pictures

// Stretched to the rectangle, and blended by its alpha.
void DrawImage(const Image& image, const Rect& destination);
void DrawImage(const Image& image, Point topLeft);  // at its natural size

// All that was drawn in the current window's port, without the controls.
Image CapturePort();
// Puts a rectangle of a captured picture back where it was taken from, covering what is there.
void CopyBits(const Image& captured, const Rect& rect);

// ---- Text

void TextFont(FontID font);
void TextSize(int size);
void TextFace(FontFace face);
// The number of the font of that name; the system font when the host has none like it.
FontID GetFNum(std::string_view name);

struct FontInfo {
  int ascent = 0;
  int descent = 0;
  int leading = 0;

  // How far apart the lines of a text box are: 16 in the system font.
  int lineHeight() const { return ascent + descent + leading; }
};

enum class Justification { kLeft, kCenter, kRight };
enum class Wrapping { kNone, kWords };

struct TextBoxOptions {
  Justification just = Justification::kLeft;
  Wrapping wrap = Wrapping::kWords;
};

// These use the current port's text style.
FontInfo GetFontInfo();
int StringWidth(const DisplayText& text);
// At the pen, which lies on the baseline and moves on.
void DrawString(const DisplayText& text);
// From the top of the box, in the foreground colour, over what is there. Nothing shows outside the box.
void DrawThemeTextBox(const DisplayText& text, const Rect& box, TextBoxOptions options = {});
// The same, wrapped, after erasing the box.
void TETextBox(const DisplayText& text, const Rect& box, Justification just = Justification::kLeft);

// These need no port. `TextStyle{}` is the font of buttons, labels and dialog items.
int GetThemeTextWidth(const DisplayText& text, const TextStyle& style = {});
// How many lines the text takes when it is wrapped to that width; at least 1.
int CountTextLines(const DisplayText& text, int width, const TextStyle& style = {});
// With an ellipsis in the middle when it is wider than `width`.
CFString TruncateThemeText(const DisplayText& text, int width, const TextStyle& style = {});
