#include "platform/ui/controls.h"

#include <algorithm>
#include <ranges>

#include "platform/core/clock.h"
#include "platform/ui/host_control_widgets.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_window.h"

using host::Control;
using host::ControlKind;

namespace {

constexpr Ticks kFlashTicks = 6;

ControlRef NewControl(WindowRef window, ControlKind kind, const Rect& bounds) {
  return window ? window->AddControl(kind, bounds) : nullptr;
}

bool TakesClicks(const Control& control) {
  return control.IsLive() && (control.IsButton() || control.kind == ControlKind::kEditText ||
                              control.kind == ControlKind::kPopup || control.kind == ControlKind::kScrollBar);
}

bool TrackButton(ControlRef button) {
  const DrawingScope scope(button->window);
  do {
    HiliteControl(button,
                  button->bounds.Contains(GetMouse()) ? ControlHilite::kPressed : ControlHilite::kActive);
  } while (StillDown());
  HiliteControl(button, ControlHilite::kActive);
  return button->bounds.Contains(GetMouse());
}

}  // namespace

ControlRef host::Window::AddControl(ControlKind kind, const Rect& bounds) {
  return controls.emplace_back(std::make_unique<Control>(this, kind, bounds)).get();
}

ControlRef CreateProgressBarControl(WindowRef window, const Rect& bounds, int maximum) {
  ControlRef bar = NewControl(window, ControlKind::kProgressBar, bounds);
  if (bar) bar->maximum = std::max(maximum, 1);
  return bar;
}

ControlRef CreateGroupBoxControl(WindowRef window, const Rect& bounds, const DisplayText& title) {
  ControlRef box = NewControl(window, ControlKind::kGroupBox, bounds);
  SetControlTitle(box, title);
  return box;
}

ControlRef CreatePopupButtonControl(WindowRef window, const Rect& bounds, MenuRef menu) {
  ControlRef popup = NewControl(window, ControlKind::kPopup, bounds);
  if (popup) popup->menu = menu;
  SetControlValue(popup, 1);
  return popup;
}

void DisposeControl(ControlRef control) {
  if (!control) return;
  // An item always has its control.
  if (std::ranges::count(control->window->items, control, &host::DialogItem::control)) {
    return HideControl(control);
  }
  auto& controls = control->window->controls;
  controls.erase(std::ranges::find(controls, control, &std::unique_ptr<Control>::get));
}

MenuRef GetControlPopupMenuHandle(ControlRef control) { return control ? control->menu : nullptr; }

void SetProgressBarIndeterminate(ControlRef control, bool indeterminate) {
  if (control) control->Set(&Control::indeterminate, indeterminate);
}

void SetControlValue(ControlRef control, int value) {
  if (!control) return;
  if (control->kind == ControlKind::kProgressBar) value = std::clamp(value, 0, control->maximum);
  if (value != control->value) control->Set(&Control::value, value);
}

int GetControlValue(ControlRef control) { return control ? control->value : 0; }

void SetControlTitle(ControlRef control, const DisplayText& title) {
  if (!control) return;
  control->SetText(title.unicode());
  control->bytes.reset();
}

std::string GetControlTitle(ControlRef control) {
  if (!control) return {};
  return control->bytes ? *control->bytes
                        : CFStringGetBytesLossy(control->text, GetApplicationTextEncoding());
}

void HiliteControl(ControlRef control, ControlHilite hilite) {
  if (control && hilite != control->hilite) control->Set(&Control::hilite, hilite);
}

ControlHilite GetControlHilite(ControlRef control) {
  return control ? control->hilite : ControlHilite::kInactive;
}

void FlashControl(ControlRef control) {
  if (GetControlHilite(control) != ControlHilite::kActive) return;
  HiliteControl(control, ControlHilite::kPressed);
  QDFlushPortBuffer();
  Delay(kFlashTicks);
  HiliteControl(control, ControlHilite::kActive);
}

void ShowControl(ControlRef control) {
  if (control) control->Set(&Control::visible, true);
}

void HideControl(ControlRef control) {
  if (control) control->Set(&Control::visible, false);
}

Rect GetControlBounds(ControlRef control) { return control ? control->bounds : Rect(); }

void SetControlBounds(ControlRef control, const Rect& bounds) {
  if (control) control->Set(&Control::bounds, bounds);
}

void MoveControl(ControlRef control, Point topLeft) {
  const Rect bounds = GetControlBounds(control);
  SetControlBounds(control, bounds.Offset(topLeft.h - bounds.left, topLeft.v - bounds.top));
}

void SetControlFontStyle(ControlRef control, const ControlFontStyle& style) {
  if (!control) return;
  const TextStyle old = control->style;
  control->Set(&Control::style,
               {style.font.value_or(old.font), style.size.value_or(old.size), style.face.value_or(old.face)});
  if (style.foreColor) control->foreColor = *style.foreColor;
  if (style.backColor) control->backColor = style.backColor;
  if (style.textMode) control->Set(&Control::textMode, *style.textMode);
}

ControlRef FindControl(WindowRef window, Point local) {
  if (!window) return nullptr;
  for (const auto& control : window->controls | std::views::reverse) {
    const int frame = control->kind == ControlKind::kEditText ? host::kFieldFrameWidth : 0;
    if (TakesClicks(*control) && control->bounds.Inset(-frame, -frame).Contains(local)) return control.get();
  }
  return nullptr;
}

bool TrackControl(ControlRef control, const EventRecord& event) {
  if (!control || !TakesClicks(*control)) return false;
  if (control->IsButton()) return TrackButton(control);
  if (control->kind != ControlKind::kPopup) {
    host::ReplayClick(event);
    return true;
  }
  const int chosen = host::TrackPopup(*control, event);
  if (chosen != 0) SetControlValue(control, chosen);
  return chosen != 0;
}
