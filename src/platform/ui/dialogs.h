// The Dialog Manager: windows made from 'DLOG' and 'DITL' resources. Items are numbered from 1.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/controls.h"
#include "platform/ui/drawing.h"
#include "platform/ui/windows.h"

constexpr int kStdOkItemIndex = 1;
constexpr int kStdCancelItemIndex = 2;

// Hidden, and in front of all windows. Null when a resource is missing or damaged.
DialogRef GetNewDialog(ResID id);
// An untitled movable modal dialog with the bounds of 'DLOG' `id` and the items of 'DITL' `id`.
DialogRef NewFeaturesDialog(ResID id);
// With its controls and lists. A dialog's own handler may call it.
void DisposeDialog(DialogRef dialog);

struct DialogDisposer {
  void operator()(DialogRef dialog) const { DisposeDialog(dialog); }
};
using OwnedDialog = std::unique_ptr<host::Window, DialogDisposer>;

// ---- Items

enum class DialogItemKind : uint8_t {
  kUser = 0,
  kButton = 4,
  kCheckBox = 5,
  kRadioButton = 6,
  kControl = 7,
  kStaticText = 8,
  kEditText = 16,
  kIcon = 32,
  kPicture = 64,
};
// Added to the kind in a stored item list: the item takes no clicks.
constexpr uint8_t kItemDisabled = 0x80;

// The window definitions that a stored dialog names.
enum WindowDefinition : int16_t {
  kModalBox = 1,
  kPlainBox = 2,
  kShadowedBox = 3,
  kDocumentWindow = 4,
  kMovableBox = 5,
  kFirstThemeDialog = 1040,  // the theme's dialogs, sheets among them
  kSheetWindow = 1088,
};

// Called with the dialog's port current.
using UserItemProc = std::function<void(DialogRef dialog, int item)>;

struct DialogItemInfo {
  DialogItemKind kind = DialogItemKind::kUser;
  bool enabled = false;  // it reports clicks
  Rect rect;
  ControlRef control = nullptr;  // every item has one, whatever its kind
};

int CountDITL(DialogRef dialog);
DialogItemInfo GetDialogItem(DialogRef dialog, int item);  // without a control when there is no such item
void SetDialogItemRect(DialogRef dialog, int item, const Rect& rect);
void SetDialogItemProc(DialogRef dialog, int item, UserItemProc draw);
// Turns an edit-text item into a static text that reports no clicks.
void MakeDialogItemStatic(DialogRef dialog, int item);
// Asks the host's input methods for Latin letters alone in an edit-text item, as a keyboard set to the Roman
// script types them. A keyboard layout of another script still types its own letters there.
void SetDialogItemRomanInput(DialogRef dialog, int item);

// A hidden item's rectangle lies far to the right of the window.
void HideDialogItem(DialogRef dialog, int item);
void ShowDialogItem(DialogRef dialog, int item);

// Return and Enter choose the default item, Escape and Command-period the cancel item, unless a filter takes
// the key first. That holds in `ModalDialog` and for a dialog with a handler, while the button is active.
void SetDialogDefaultItem(DialogRef dialog, int item);
void SetDialogCancelItem(DialogRef dialog, int item);

// ---- Texts

// Bytes come back as they were given; what was typed or given as Unicode comes in the application's encoding.
void SetDialogItemText(DialogRef dialog, int item, std::string_view text);
void SetDialogItemText(DialogRef dialog, int item, CFStringView text);
// For a text that has had the parameters put in already: it is shown as it is, marks and all.
void SetDialogItemTextAsIs(DialogRef dialog, int item, CFStringView text);
std::string GetDialogItemText(DialogRef dialog, int item);
CFString GetDialogItemUnicode(DialogRef dialog, int item);
// How many lines the text takes in the item's width and font.
int CountDialogItemLines(DialogRef dialog, int item);

// What stands for ^0 to ^3 in static texts, as of the moment that their dialog is shown or their text set.
using TextParameters = std::array<Str255, 4>;
void ParamText(std::string_view p0 = {}, std::string_view p1 = {}, std::string_view p2 = {},
               std::string_view p3 = {});
TextParameters GetParamText();

// In characters, from 0. Positions beyond the text mean its end.
struct TextSelection {
  int start = 0;
  int end = 0;
};
constexpr TextSelection kWholeText = {0, 32767};

// The edit-text item that takes the keys, or 0. It is the first visible one until another is chosen.
int GetDialogKeyboardFocusItem(DialogRef dialog);
// Gives an edit-text item the focus.
void SelectDialogItemText(DialogRef dialog, int item, TextSelection selection = kWholeText);
TextSelection GetDialogItemSelection(DialogRef dialog, int item);

// ---- Events

// Calls the procedures of the user items.
void DrawDialog(DialogRef dialog);

// Whether it is a click in a dialog's content, a key for one, or its update.
bool IsDialogEvent(const EventRecord& event);

struct DialogHit {
  DialogRef dialog = nullptr;
  int item = 0;
};
// Redraws for an update, tracks a control, edits a text, and reports an enabled item that was clicked or
// typed into. A click on a control that is no item (a popup, a list's scroll bar) is left to the caller.
std::optional<DialogHit> DialogSelect(const EventRecord& event);

// Sees an event before the dialog does, and may change it. It returns nothing to leave the event to the
// dialog; else the item to report, or kNoItem when it has dealt with the event and there is none.
using ModalFilter = std::function<std::optional<int>(DialogRef dialog, EventRecord& event)>;
constexpr int kNoItem = 0;

// False with no display, and once a signal has asked the program to end.
bool CanUserAnswer();
// When the user cannot, a dialog that waits has its text written to standard error and is answered with this
// item. Until it is set, that is the cancel item, else the default item, else item 1.
void SetDialogSafeItem(DialogRef dialog, int item);

// Handles one event, which may be a null event, for a visible dialog, and returns the item hit or kNoItem.
// Other windows take no input, and high-level events stay in the queue.
int PollModalDialog(DialogRef dialog, const ModalFilter& filter = {});
// The same until an item is hit.
int ModalDialog(DialogRef dialog, const ModalFilter& filter = {});

// From now on `WaitNextEvent` deals with the dialog's clicks, keys and updates as `ModalDialog` would,
// instead of returning them, and calls `onItem` for each item hit. This is how a sheet gets its answer.
void InstallDialogHandler(DialogRef dialog, std::function<void(int item)> onItem, ModalFilter filter = {});

// ---- Standard alerts

enum class AlertType { kStop = 0, kNote = 1, kCaution = 2 };

struct StandardAlertOptions {
  AlertType type = AlertType::kNote;
  DisplayText message;
  DisplayText explanation;                // in small type
  DisplayText defaultTitle = "OK";        // kStdOkItemIndex, the default item
  std::optional<DisplayText> otherTitle;  // kStdCancelItemIndex, to its left
};
// A hidden dialog that fits its texts. It has no cancel item until one is set.
DialogRef CreateStandardSheet(const StandardAlertOptions& options);
