// Buttons, popups, bars and boxes. A control belongs to its window, goes with it, and redraws itself.
#pragma once

#include <optional>

#include "platform/ui/events.h"

// All are visible when made, and lie over the dialog's items.
ControlRef CreateProgressBarControl(WindowRef window, const Rect& bounds, int maximum = 100);
ControlRef CreateGroupBoxControl(WindowRef window, const Rect& bounds, const DisplayText& title);
// Its value is the number of the chosen item, 1 at first. It follows later changes of the menu.
ControlRef CreatePopupButtonControl(WindowRef window, const Rect& bounds, MenuRef menu);
void DisposeControl(ControlRef control);

MenuRef GetControlPopupMenuHandle(ControlRef control);
void SetProgressBarIndeterminate(ControlRef control, bool indeterminate);

// A check box or radio button is on at 1. A click does not change it: that is the engine's to do.
void SetControlValue(ControlRef control, int value);
int GetControlValue(ControlRef control);

void SetControlTitle(ControlRef control, const DisplayText& title);
std::string GetControlTitle(ControlRef control);  // in the application's encoding

enum class ControlHilite : uint8_t { kActive = 0, kPressed = 1, kInactive = 255 };
void HiliteControl(ControlRef control, ControlHilite hilite);
ControlHilite GetControlHilite(ControlRef control);
inline void SetControlActive(ControlRef control, bool active) {
  HiliteControl(control, active ? ControlHilite::kActive : ControlHilite::kInactive);
}
inline bool IsControlActive(ControlRef control) {
  return control && GetControlHilite(control) != ControlHilite::kInactive;
}

// Shows an active button pressed for a tenth of a second.
void FlashControl(ControlRef control);

void ShowControl(ControlRef control);
void HideControl(ControlRef control);

// The rectangle of a dialog item and that of its control are one and the same.
Rect GetControlBounds(ControlRef control);
void SetControlBounds(ControlRef control, const Rect& bounds);
void MoveControl(ControlRef control, Point topLeft);

// QuickDraw's transfer modes, as an edit field shows its text in them.
enum TransferMode : int16_t {
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  notSrcCopy = 4,
  notSrcOr = 5,
  notSrcXor = 6,
  notSrcBic = 7,
  grayishTextOr = 49,
};

// What is left out stays as it is.
struct ControlFontStyle {
  std::optional<FontID> font;
  std::optional<int> size;
  std::optional<FontFace> face;
  std::optional<RGBColor> foreColor;
  std::optional<RGBColor> backColor;
  std::optional<int16_t> textMode;  // of an edit field only
};
void SetControlFontStyle(ControlRef control, const ControlFontStyle& style);

// The visible, active control that takes a click at that local point.
ControlRef FindControl(WindowRef window, Point local);
// Follows the click of a mouse-down event to its end. True when it ended inside the control; for a popup,
// when an item was chosen, which is then its value.
bool TrackControl(ControlRef control, const EventRecord& event);
