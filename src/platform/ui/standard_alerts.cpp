// The layout of an alert that has no resource.
#include <algorithm>

#include "platform/ui/dialogs.h"
#include "platform/ui/host_text.h"
#include "platform/ui/host_window.h"
#include "platform/ui/icons.h"

namespace {

constexpr int kWidth = 460;
constexpr int kMargin = 20;
constexpr int kIconSide = 48;
// Past the icon, which ends at 68, with 16 between.
constexpr int kTextLeft = 84;
constexpr int kGap = 10;
constexpr int kButtonHeight = 26;
constexpr int kNarrowestButton = 90;
constexpr int kButtonTitleMargins = 28;
constexpr RGBColor kExplanationColor = Gray(0x4444);

ControlRef AddItem(DialogRef alert, DialogItemKind itemKind, host::ControlKind kind,
                   const Rect& bounds = {}) {
  ControlRef control = alert->AddControl(kind, bounds);
  // An item's place in `items` follows the order of these calls. Only buttons are enabled.
  alert->items.push_back({.kind = itemKind, .enabled = control->IsButton(), .control = control});
  return control;
}

ControlRef AddText(DialogRef alert, const DisplayText& text, const TextStyle& style, int top) {
  // The text has a width of 460 - 20 - 84 = 356, and its height is a whole number of lines. The
  // caller reads the resulting bottom to place what follows.
  const int height =
      CountTextLines(text, kWidth - kMargin - kTextLeft, style) * host::MetricsOf(style).lineHeight();
  ControlRef control = AddItem(alert, DialogItemKind::kStaticText, host::ControlKind::kStaticText,
                               {top, kTextLeft, top + height, kWidth - kMargin});
  control->style = style;
  control->isShownAsIs = true;  // the texts of a standard alert are taken as they are
  SetControlTitle(control, text);
  return control;
}

void PlaceButton(ControlRef button, const DisplayText& title, int top, int right) {
  // The button grows to the left from `right`: a title 50 wide gives 78, raised to 90, and one of
  // 100 gives 128.
  const int width = std::max(GetThemeTextWidth(title) + kButtonTitleMargins, kNarrowestButton);
  SetControlTitle(button, title);
  SetControlBounds(button, {top, right - width, top + kButtonHeight, right});
}

OSType IconFor(AlertType type) {
  return type == AlertType::kStop   ? kAlertStopIcon
         : type == AlertType::kNote ? kAlertNoteIcon
                                    : kAlertCautionIcon;
}

}  // namespace

DialogRef CreateStandardSheet(const StandardAlertOptions& options) {
  DialogRef alert = host::NewWindow(host::WindowClass::kDialog, {});
  ControlRef first = AddItem(alert, DialogItemKind::kButton, host::ControlKind::kButton);
  // Added even without an `otherTitle`, so that the icon and the texts keep their places in
  // `items`. It is then left with its empty bounds.
  ControlRef other = AddItem(alert, DialogItemKind::kButton, host::ControlKind::kButton);
  const Rect icon = {kMargin, kMargin, kMargin + kIconSide, kMargin + kIconSide};
  AddItem(alert, DialogItemKind::kIcon, host::ControlKind::kPicture, icon)->picture =
      GetIconRef(IconFor(options.type));

  int bottom = AddText(alert, options.message, {.face = kFaceBold}, kMargin)->bounds.bottom;
  if (!options.explanation.unicode().empty()) {
    ControlRef explanation =
        AddText(alert, options.explanation, {.size = kSmallSystemFontSize}, bottom + kGap);
    explanation->foreColor = kExplanationColor;
    bottom = explanation->bounds.bottom;
  }

  // Stays below both the texts and the icon: a text ending at 40 would give 60, so the icon
  // decides with 68 + 10 = 78, and the window becomes 78 + 26 + 20 = 124 high.
  const int top = std::max(bottom + kMargin, icon.bottom + kGap);
  PlaceButton(first, options.defaultTitle, top, kWidth - kMargin);
  // Needs `first` to be placed already, as this button ends 10 to the left of it.
  if (options.otherTitle) PlaceButton(other, *options.otherTitle, top, first->bounds.left - kGap);
  SizeWindow(alert, kWidth, top + kButtonHeight + kMargin);
  SetDialogDefaultItem(alert, kStdOkItemIndex);
  return alert;
}
