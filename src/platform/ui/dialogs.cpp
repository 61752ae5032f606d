/*
 * Builds dialogs from 'DLOG', 'DITL' and 'CNTL' resources and keeps the state of their items.
 * LoadDialog makes the window and AddItems reads the item list, giving each item a control that
 * holds its bounds and text; the public functions find that control again by item number.
 * Control::SetText puts the parameters of ParamText, which all dialogs share, into static texts,
 * so a control's kind must be set before its text. The focus is one item number per dialog, tested
 * with TakesKeys whenever it is asked for.
 */
#include "platform/ui/dialogs.h"

#include <algorithm>

#include "platform/core/byte_stream.h"
#include "platform/files/resources.h"
#include "platform/media/pictures.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_window.h"
#include "platform/ui/icons.h"
#include "platform/ui/menus.h"

using host::Control;
using host::ControlKind;
using host::WindowClass;

namespace {

// A hidden item is moved right by this distance, and one whose left edge lies beyond half of it
// counts as hidden. An item at 20 goes to 16404, which is above 8192; a visible item must start at
// 8192 or less.
constexpr int kHidingDistance = 16384;

TextParameters gParameters;

struct DialogTemplate {
  BeRect bounds;
  BeI16 definition;
  BeU16 visible;
  BeU16 hasCloseBox;
  BeI32 refCon;
  BeI16 itemsID;
};
// The struct is laid over the stored bytes, so padding would shift its fields: 8 + 2 + 2 + 2 + 4 +
// 2 = 20.
static_assert(sizeof(DialogTemplate) == 20);

struct ControlTemplate {
  BeRect bounds;
  BeI16 value;
  BeU16 visible;
  BeI16 maximum;
  BeI16 minimum;  // of a popup, its menu's ID
  BeI16 definition;
  BeI32 refCon;
};
static_assert(sizeof(ControlTemplate) == 22);

Bytes ResourceData(OSType type, ResID id) { return GetResource(type, id).value_or(Bytes()); }

WindowClass ClassOf(int definition) {
  if (definition == kPlainBox || definition == kShadowedBox) return WindowClass::kPlain;
  const bool isDialog =
      definition == kModalBox || definition == kMovableBox || definition >= kFirstThemeDialog;
  return isDialog ? WindowClass::kDialog : WindowClass::kDocument;
}

// By the definition's number without its four bits of variant.
ControlKind KindOfControl(int definition) {
  constexpr int kVariants = 16;
  constexpr int kButton = 0, kProgressBar = 5, kGroupBox = 10, kThemeButton = 23, kThemePopup = 25,
                kPopup = 63;
  constexpr ControlKind kButtons[] = {ControlKind::kButton, ControlKind::kCheckBox, ControlKind::kRadioButton,
                                      ControlKind::kButton};
  // Definition 370 is 23 * 16 + 2, a theme button of variant 2 and so a radio button; 1009 is 63 *
  // 16 + 1, a popup.
  switch (definition / kVariants) {
    case kButton:
    case kThemeButton: return kButtons[definition & 3];
    case kProgressBar: return ControlKind::kProgressBar;
    case kGroupBox: return ControlKind::kGroupBox;
    case kThemePopup:
    case kPopup: return ControlKind::kPopup;
    default: return ControlKind::kUser;
  }
}

void SetBytes(Control& control, std::string_view bytes) {
  control.SetText(DisplayText(bytes).unicode());
  control.bytes = bytes;
}

void LoadControl(Control& control, ResID id) {
  const Bytes data = ResourceData("CNTL"_os, id);
  ByteReader in(data);
  const auto stored = in.Read<ControlTemplate>();
  const std::string_view title = in.String();
  // Nothing has been changed yet, so a missing or damaged template leaves the control as AddItem
  // made it, of kind kUser.
  if (!in.ok()) return;
  control.kind = KindOfControl(stored.definition);
  control.maximum = std::max<int>(stored.maximum, 1);
  SetControlValue(&control, control.kind == ControlKind::kPopup ? 1 : stored.value.value());
  if (control.kind == ControlKind::kPopup) control.menu = GetMenu(stored.minimum);
  if (control.IsButton() || control.kind == ControlKind::kGroupBox) SetBytes(control, title);
}

Image ItemPicture(DialogItemKind kind, ResID id) {
  constexpr int kIconSide = 32;
  if (!host::HasViewer()) return {};
  if (kind == DialogItemKind::kPicture) return DecodePicture(ResourceData("PICT"_os, id)).value_or({});
  const Image icon = GetCIcon(id);
  return icon ? icon : Image::FromBitmap(kIconSide, kIconSide, ResourceData("ICON"_os, id));
}

// `data` is the item's text, or the ID of its resource.
void AddItem(DialogRef dialog, const Rect& bounds, uint8_t type, std::string_view data) {
  const auto kind = DialogItemKind(type & ~kItemDisabled);
  Control& control = *dialog->AddControl(ControlKind::kUser, bounds);
  dialog->items.push_back({.kind = kind, .enabled = !(type & kItemDisabled), .control = &control});
  const ResID id = ByteReader(AsBytes(data)).I16();
  switch (kind) {
    case DialogItemKind::kButton: control.kind = ControlKind::kButton; break;
    case DialogItemKind::kCheckBox: control.kind = ControlKind::kCheckBox; break;
    case DialogItemKind::kRadioButton: control.kind = ControlKind::kRadioButton; break;
    case DialogItemKind::kStaticText: control.kind = ControlKind::kStaticText; break;
    case DialogItemKind::kEditText: control.kind = ControlKind::kEditText; break;
    // Here `data` holds an ID. Going on to SetBytes would make the ID's bytes the control's text.
    case DialogItemKind::kControl: return LoadControl(control, id);
    case DialogItemKind::kIcon:
    case DialogItemKind::kPicture:
      control.kind = ControlKind::kPicture;
      control.picture = ItemPicture(kind, id);
      return;
    default: return;
  }
  // The kind has to be set by now, because SetText replaces parameters in static texts alone.
  SetBytes(control, data);
}

bool AddItems(DialogRef dialog, ResID id) {
  const Bytes data = ResourceData("DITL"_os, id);
  ByteReader in(data);
  // The list begins with the index of its last item, counted from 0: 2 means three items and -1
  // means none. A failed read ends the loop early.
  for (int last = in.I16(); last >= 0 && in.ok(); --last) {
    in.Skip(4);  // room for a handle
    const Rect bounds = in.Read<BeRect>();
    // Read in a statement of its own, because C++ does not fix the order in which the arguments of
    // the call below are evaluated.
    const uint8_t type = in.U8();
    AddItem(dialog, bounds, type, in.String());
    in.AlignToWord();
  }
  return in.ok();
}

enum class Dress { kAsStored, kUntitledMovable };

DialogRef LoadDialog(ResID id, Dress dress) {
  const Bytes data = ResourceData("DLOG"_os, id);
  ByteReader in(data);
  const auto stored = in.Read<DialogTemplate>();
  const std::string_view title = in.String();
  if (!in.ok()) return nullptr;

  const bool asStored = dress == Dress::kAsStored;
  // OwnedDialog disposes of the window if its items cannot be read; release() hands a complete one
  // to the caller.
  OwnedDialog dialog(
      host::NewWindow(asStored ? ClassOf(stored.definition) : WindowClass::kDialog, stored.bounds));
  if (asStored) SetWTitle(dialog.get(), title);
  return AddItems(dialog.get(), asStored ? stored.itemsID.value() : id) ? dialog.release() : nullptr;
}

host::DialogItem* ItemOf(DialogRef dialog, int item) { return dialog ? dialog->Item(item) : nullptr; }
ControlRef ControlOf(DialogRef dialog, int item) { return GetDialogItem(dialog, item).control; }

bool IsHidden(const Rect& rect) { return rect.left > kHidingDistance / 2; }

CFString WithParameters(CFStringView text) {
  CFString result;
  for (size_t i = 0; i < text.size(); ++i) {
    // The digit after a caret picks the parameter. A character below '0' wraps to a huge size_t
    // and fails the same range test as one that is too high. "^1" inserts the second parameter,
    // while "^7" and a caret at the end stay as they are. Inserted text is not searched for
    // further marks.
    const size_t number = text[i] == u'^' && i + 1 < text.size() ? text[i + 1] - u'0' : gParameters.size();
    if (number < gParameters.size()) {
      result += DisplayText(gParameters[number]).unicode();
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

void Control::SetText(CFString to) {
  // `text` keeps its marks, so they can be replaced anew after the parameters change. This line
  // must come first, since the next one moves `to` away.
  shownText = kind == ControlKind::kStaticText && !isShownAsIs ? WithParameters(to) : to;
  Set(&Control::text, std::move(to));
}

DialogRef GetNewDialog(ResID id) { return LoadDialog(id, Dress::kAsStored); }
DialogRef NewFeaturesDialog(ResID id) { return LoadDialog(id, Dress::kUntitledMovable); }

// ---- Items

int CountDITL(DialogRef dialog) { return dialog ? int(dialog->items.size()) : 0; }

// Returns a snapshot: changing it does not change the item, and its rectangle is the one the
// control has at this moment.
DialogItemInfo GetDialogItem(DialogRef dialog, int item) {
  const host::DialogItem* found = ItemOf(dialog, item);
  return found ? DialogItemInfo{found->kind, found->enabled, found->control->bounds, found->control}
               : DialogItemInfo();
}

void SetDialogItemRect(DialogRef dialog, int item, const Rect& rect) {
  SetControlBounds(ControlOf(dialog, item), rect);
}

void SetDialogItemProc(DialogRef dialog, int item, UserItemProc draw) {
  if (host::DialogItem* found = ItemOf(dialog, item)) found->draw = std::move(draw);
}

void MakeDialogItemStatic(DialogRef dialog, int item) {
  host::DialogItem* found = ItemOf(dialog, item);
  if (!found || found->kind != DialogItemKind::kEditText) return;
  found->kind = DialogItemKind::kStaticText;
  found->enabled = false;
  found->control->widget.Reset();
  found->control->kind = ControlKind::kStaticText;
  // Set again now that the kind is kStaticText, so that marks in the text are replaced.
  found->control->SetText(found->control->text);
}

void SetDialogItemRomanInput(DialogRef dialog, int item) {
  if (GetDialogItem(dialog, item).kind == DialogItemKind::kEditText) {
    ControlOf(dialog, item)->Set(&Control::romanInput, true);
  }
}

void HideDialogItem(DialogRef dialog, int item) {
  const Rect rect = GetDialogItem(dialog, item).rect;
  // Without the test a second call would move an item from 16404 to 32788, and one ShowDialogItem
  // would not bring it back.
  if (!IsHidden(rect)) SetDialogItemRect(dialog, item, rect.Offset(kHidingDistance, 0));
}

void ShowDialogItem(DialogRef dialog, int item) {
  const Rect rect = GetDialogItem(dialog, item).rect;
  if (IsHidden(rect)) SetDialogItemRect(dialog, item, rect.Offset(-kHidingDistance, 0));
}

void SetDialogDefaultItem(DialogRef dialog, int item) {
  if (!dialog) return;
  dialog->defaultItem = item;
  for (const auto& control : dialog->controls) control->changed = true;
}

void SetDialogCancelItem(DialogRef dialog, int item) {
  if (dialog) dialog->cancelItem = item;
}

void SetDialogSafeItem(DialogRef dialog, int item) {
  if (dialog) dialog->safeItem = item;
}

// ---- Texts

void SetDialogItemText(DialogRef dialog, int item, std::string_view text) {
  if (ControlRef control = ControlOf(dialog, item)) SetBytes(*control, text);
}

void SetDialogItemText(DialogRef dialog, int item, CFStringView text) {
  SetControlTitle(ControlOf(dialog, item), text);
}

void SetDialogItemTextAsIs(DialogRef dialog, int item, CFStringView text) {
  // Comes before the text, since Control::SetText looks at this flag when it derives what is
  // shown.
  if (ControlRef control = ControlOf(dialog, item)) control->isShownAsIs = true;
  SetDialogItemText(dialog, item, text);
}

std::string GetDialogItemText(DialogRef dialog, int item) { return GetControlTitle(ControlOf(dialog, item)); }

CFString GetDialogItemUnicode(DialogRef dialog, int item) {
  ControlRef control = ControlOf(dialog, item);
  return control ? control->text : CFString();
}

int CountDialogItemLines(DialogRef dialog, int item) {
  ControlRef control = ControlOf(dialog, item);
  return control ? CountTextLines(control->shownText, control->bounds.width(), control->style) : 0;
}

void ParamText(std::string_view p0, std::string_view p1, std::string_view p2, std::string_view p3) {
  // All four are replaced, so those left out become empty and do not keep earlier values.
  gParameters = {p0, p1, p2, p3};
}

TextParameters GetParamText() { return gParameters; }

int GetDialogKeyboardFocusItem(DialogRef dialog) {
  if (!dialog) return kNoItem;
  // The chosen item counts only while it can take keys. When it is hidden, the first item that can
  // stands in for it, but focusItem is kept and holds again once the item is shown.
  if (dialog->TakesKeys(dialog->focusItem)) return dialog->focusItem;
  for (int item = 1; item <= CountDITL(dialog); ++item) {
    if (dialog->TakesKeys(item)) return item;
  }
  return kNoItem;
}

void SelectDialogItemText(DialogRef dialog, int item, TextSelection selection) {
  if (GetDialogItem(dialog, item).kind != DialogItemKind::kEditText) return;
  // The old focus is looked up before focusItem changes, or its selection would stay. When it is
  // the same item, the selection is cleared and then set.
  if (ControlRef left = ControlOf(dialog, GetDialogKeyboardFocusItem(dialog))) {
    left->Set(&Control::selection, {});
  }
  dialog->focusItem = item;
  ControlOf(dialog, item)->Set(&Control::selection, selection);
}

TextSelection GetDialogItemSelection(DialogRef dialog, int item) {
  ControlRef control = ControlOf(dialog, item);
  if (!control) return {};
  const int length = control->text.size();
  // With a text of 5 characters, {0, 32767} becomes {0, 5} and {8, 9} becomes {5, 5}. An end
  // before the start is raised to the start.
  const int start = std::clamp(control->selection.start, 0, length);
  return {start, std::clamp(control->selection.end, start, length)};
}

bool host::Window::TakesKeys(int number) {
  const DialogItem* item = Item(number);
  // `enabled` plays no part: a disabled field can be typed into, but is not reported.
  return item && item->kind == DialogItemKind::kEditText && item->control->IsLive() &&
         item->control->bounds.Intersects(bounds());
}
