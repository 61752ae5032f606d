/*
 * Turns key presses in a form into item numbers, edits or focus changes, and applies the styles of
 * an 'ictb' to its items. The filter's answer has three forms: an item or `kCancelForm` to report,
 * `kNoItem` for a key that is used up, and no value for a key it leaves alone. Tabbing and the
 * first selection share one test of which fields can be reached.
 */
#include "registration/form_input.h"

#include <algorithm>

#include "common/dialog_utils.h"
#include "common/unicode_text.h"

namespace {

constexpr size_t kLongestPastedField = 255;

bool ItemIsVisible(DialogRef dialog, int item) {
  const Rect window = GetWindowPortBounds(dialog);
  const Rect rect = GetDIRect(dialog, item);
  // Both corners must lie inside, so a field that is outside the window or cut off by its edge is
  // passed over.
  return window.Contains(rect.topLeft()) && window.Contains({rect.bottom, rect.right});
}

bool IsVisibleField(DialogRef dialog, int item) {
  return GetDialogItem(dialog, item).kind == DialogItemKind::kEditText && ItemIsVisible(dialog, item);
}

void HandleTab(const FormContextRec& form, bool backwards) {
  const int count = form.itemCount();
  int item = GetDialogKeyboardFocusItem(form.dialog());
  for (int tried = 0; tried < count; ++tried) {
    // Wraps at both ends: of 5 items, 5 is followed by 1, and backwards 1 is followed by 5. After
    // `count` steps every item has been tried, so a form without a visible field ends the loop
    // too.
    item = backwards ? (item > 1 ? item - 1 : count) : item % count + 1;
    if (IsVisibleField(form.dialog(), item)) return SelectDialogItemText(form.dialog(), item);
  }
}

// In Unicode, because the selection counts characters, and a limit must not cut one in two.
void FormTEPaste(DialogRef dialog, int field) {
  const CFString scrap = MyCFStringCreateWithPascalString(GetScrapText(), TryFirst::kInstallerEncoding);
  if (scrap.empty()) return;
  CFString text = GetDialogItemUnicode(dialog, field);
  const TextSelection selection = GetDialogItemSelection(dialog, field);
  // The selection is held to the text's length, so that the erase and the insert start at a valid
  // position.
  const size_t start = std::min<size_t>(selection.start, text.size());
  text.erase(start, selection.end - selection.start);

  // The room is counted after the selected text is gone: 250 characters left in the field admit 5
  // more. The inner `min` keeps the unsigned subtraction from wrapping when the field already
  // holds more than the limit.
  const CFString pasted = scrap.substr(0, kLongestPastedField - std::min(text.size(), kLongestPastedField));
  SetDialogItemText(dialog, field, text.insert(start, pasted));
  const int caret = static_cast<int>(start + pasted.size());
  SelectDialogItemText(dialog, field, {caret, caret});
}

int CancelByKey(const FormContextRec& form) {
  // The form is cancelled either way; this only decides whether there is a Cancel button to
  // highlight. The spec is read only once the item is known to be an enabled button.
  if (IsEnabledItem(form.dialog(), kStdCancelItemIndex, DialogItemKind::kButton) &&
      form.spec(kStdCancelItemIndex).behavior == Behavior::kCancel) {
    HiliteButton(form.dialog(), kStdCancelItemIndex);
  }
  return kCancelForm;
}

// Return belongs to item 1, whichever button is marked as the default.
int HandleReturn(const FormContextRec& form) {
  // Where item 1 is no enabled button, Return cancels the form. Where it is one but is inactive or
  // lacks the default flag, the key is used up without effect.
  if (!IsEnabledItem(form.dialog(), kStdOkItemIndex, DialogItemKind::kButton)) return CancelByKey(form);
  if (!form.spec(kStdOkItemIndex).flags.Has(FormItemFlag::kDefaultButton) ||
      !IsControlActive(GetDIControl(form.dialog(), kStdOkItemIndex))) {
    return kNoItem;
  }
  HiliteButton(form.dialog(), kStdOkItemIndex);
  return kStdOkItemIndex;
}

std::optional<int> HandleCommandKey(const FormContextRec& form, uint8_t character) {
  const int field = GetDialogKeyboardFocusItem(form.dialog());
  switch (character) {
    case 'a':
    case 'A':
      if (field != kNoItem) SelectDialogItemText(form.dialog(), field);
      return kNoItem;
    case 'v':
    case 'V':
      if (field == kNoItem) return std::nullopt;
      FormTEPaste(form.dialog(), field);
      // Reports the field as hit, as the paste has changed it.
      return field;
    case 'w':
    case 'W':
    case '.': return CancelByKey(form);
    default: return std::nullopt;
  }
}

RGBColor ToColor(const BeU16 (&color)[3]) { return {color[0], color[1], color[2]}; }

// An edit field takes the transfer mode, and no colours.
ControlFontStyle ToControlStyle(const ItemStyle& item, bool isField) {
  const bool withColors = !isField;
  const auto& [given, style, fontName] = item;
  // Attributes that the entry doesn't flag keep the defaults of `ControlFontStyle`.
  ControlFontStyle result;
  if (given.Has(StyleFlag::kFont)) {
    result.font = given.Has(StyleFlag::kFontByName) ? GetFNum(fontName) : FontID(style.fontID);
  }
  if (given.Has(StyleFlag::kSize)) result.size = style.size;
  if (given.Has(StyleFlag::kFace)) result.face = style.face;
  if (withColors && given.Has(StyleFlag::kForeColor)) result.foreColor = ToColor(style.foreColor);
  if (withColors && given.Has(StyleFlag::kBackColor)) result.backColor = ToColor(style.backColor);
  if (isField && given.Has(StyleFlag::kMode)) result.textMode = style.mode;
  return result;
}

}  // namespace

std::optional<int> RegFormFilterProc(const FormContextRec& form, const EventRecord& event) {
  if (!event.IsKey()) return std::nullopt;
  // Return, Escape and Tab are tested before the command key, so they act the same with it held
  // down.
  if (event.IsReturnOrEnter()) return HandleReturn(form);
  if (event.character() == kEscapeCharCode) return CancelByKey(form);
  if (event.character() == kTabCharCode) {
    HandleTab(form, event.modifiers & shiftKey);
    return kNoItem;
  }
  return event.HasCommandKey() ? HandleCommandKey(form, event.character()) : std::nullopt;
}

void FixICTBFields(const FormContextRec& form, ByteSpan itemColorTable) {
  for (int item = 1; item <= form.itemCount(); ++item) {
    const std::optional<ItemStyle> style = GetDITextData(itemColorTable, item);
    // An item without an entry in the table keeps the style it has.
    if (!style) continue;
    const DialogItemInfo info = GetDialogItem(form.dialog(), item);
    SetControlFontStyle(info.control, ToControlStyle(*style, info.kind == DialogItemKind::kEditText));
  }
}

void SelectFirstField(const FormContextRec& form) {
  const int field = form.FindItem([&](int item) { return IsVisibleField(form.dialog(), item); });
  if (field != kNoItem) SelectDialogItemText(form.dialog(), field);
}
