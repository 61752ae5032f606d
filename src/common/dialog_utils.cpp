#include "common/dialog_utils.h"

#include <algorithm>

#include "common/alerts.h"

namespace {

constexpr int kLineHeight = 16;
constexpr int kUsualMenuBarHeight = 20;

// What lies below the item, between its left and right edges, moves with its bottom.
void FitItem(DialogRef dialog, int item, int spareLines) {
  Rect rect = GetDIRect(dialog, item);
  const int delta = (CountDialogItemLines(dialog, item) + spareLines) * kLineHeight - rect.height();
  if (delta == 0) return;
  rect.bottom += delta;
  SetDIRect(dialog, item, rect);

  const Rect window = GetWindowPortBounds(dialog);
  SizeWindow(dialog, window.width(), window.height() + delta);
  // Down to the lower of the old and new edges, or a window that shrinks would leave its buttons behind.
  const Rect below = {rect.top, rect.left, window.bottom + std::max(delta, 0), rect.right};
  for (int other = 1; other <= CountDITL(dialog); ++other) {
    if (other != item && GetDIRect(dialog, other).Intersects(below)) MoveDItem(dialog, other, 0, delta);
  }
}

}  // namespace

WindowRef MyActiveNonFloatingWindow() { return FrontWindow(); }

DialogRef SetupDialog(ResID id, Placement placement) {
  DialogRef dialog = GetNewDialog(id);
  if (!dialog) return nullptr;
  SetPort(dialog);
  if (placement == Placement::kCentered) CenterWindow(dialog);
  return dialog;
}

void ResizeDialog(DialogRef dialog) {
  for (int item = 1; item <= CountDITL(dialog); ++item) {
    if (GetDialogItem(dialog, item).kind != DialogItemKind::kEditText) continue;
    MakeDialogItemStatic(dialog, item);
    FitItem(dialog, item, 0);
  }
}

void ResizeStatDialog(DialogRef dialog) {
  for (int item = 1; item <= CountDITL(dialog); ++item) {
    if (GetDialogItem(dialog, item).kind != DialogItemKind::kStaticText) continue;
    // As Unicode, so that a text of more than 255 bytes is measured and shown whole.
    const CFString text = GetDialogItemUnicode(dialog, item);
    SetDialogItemText(dialog, item, MyCFParamText(text, ToUnicodeParameters(GetParamText())));
    FitItem(dialog, item, 1);
  }
}

Rect GetDIRect(DialogRef dialog, int item) { return GetDialogItem(dialog, item).rect; }
void SetDIRect(DialogRef dialog, int item, const Rect& rect) { SetDialogItemRect(dialog, item, rect); }
void SetDIProc(DialogRef dialog, int item, UserItemProc draw) {
  SetDialogItemProc(dialog, item, std::move(draw));
}
Str255 GetDIText(DialogRef dialog, int item) { return GetDialogItemText(dialog, item); }
void SetDIText(DialogRef dialog, int item, std::string_view text) { SetDialogItemText(dialog, item, text); }
ControlRef GetDIControl(DialogRef dialog, int item) { return GetDialogItem(dialog, item).control; }

void MoveDItem(DialogRef dialog, int item, int dh, int dv) {
  SetDIRect(dialog, item, GetDIRect(dialog, item).Offset(dh, dv));
}

void HiliteButton(DialogRef dialog, int item) { FlashControl(GetDIControl(dialog, item)); }

Rect GetScreenRect() {
  Rect screen = GetMainScreenBounds();
  screen.top += GetMBarHeight() != 0 ? GetMBarHeight() : kUsualMenuBarHeight;
  return screen;
}

void CenterWindow2(WindowRef window, const Rect& area) {
  const Rect size = GetWindowPortBounds(window);
  MoveWindow(window, {area.top + std::max(area.height() - size.height(), 0) / 2,
                      area.left + std::max(area.width() - size.width(), 0) / 2});
}

void CenterWindow(WindowRef window) { CenterWindow2(window, GetScreenRect()); }

bool WindowHasUpdateRgn(WindowRef window) { return IsWindowUpdatePending(window); }

bool keyIsPressed(int virtualKeyCode) { return GetKeys().at(virtualKeyCode / 8) >> (virtualKeyCode % 8) & 1; }

void SetArrowCursor() { InitCursor(); }
