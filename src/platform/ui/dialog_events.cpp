// How dialogs take clicks and keys, and are answered when nobody is there.
#include <algorithm>

#include "platform/system/signals.h"
#include "platform/system/standard_error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/host_control_widgets.h"
#include "platform/ui/host_events.h"
#include "platform/ui/host_input.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"
#include "platform/ui/host_window.h"

using host::ControlKind;

namespace {

// Items are numbered from 1, so the first element yields 1, and kNoItem means that the control
// belongs to no item.
int ItemWithControl(DialogRef dialog, ControlRef control) {
  const auto found = std::ranges::find(dialog->items, control, &host::DialogItem::control);
  return found == dialog->items.end() ? kNoItem : int(found - dialog->items.begin()) + 1;
}

int IfEnabled(DialogRef dialog, int item) { return GetDialogItem(dialog, item).enabled ? item : kNoItem; }

void UpdateDialog(DialogRef dialog) {
  BeginUpdate(dialog);
  DrawDialog(dialog);
}

int HandleClick(DialogRef dialog, const EventRecord& event) {
  const Point local = GlobalToLocal(dialog, event.where);
  if (ControlRef control = FindControl(dialog, local)) {
    const int item = ItemWithControl(dialog, control);
    if (item == kNoItem) return kNoItem;
    // For anything but an edit-text item SelectDialogItemText returns at once, so a click on a
    // button leaves the focus where it was. The empty selection keeps a clicked field from being
    // selected whole, as the default argument would have it.
    if (item != GetDialogKeyboardFocusItem(dialog)) SelectDialogItemText(dialog, item, {});
    return TrackControl(control, event) ? IfEnabled(dialog, item) : kNoItem;
  }
  for (int item = 1; item <= CountDITL(dialog); ++item) {
    const DialogItemInfo info = GetDialogItem(dialog, item);
    if (info.enabled && info.control->IsLive() && info.rect.Contains(local)) return item;
  }
  return kNoItem;
}

// At least one item must take keys, or the loop would not end. HandleKey sees to that by passing
// the focused item, to which the loop comes back when there is no other.
void MoveFocus(DialogRef dialog, int from, bool backwards) {
  const int count = CountDITL(dialog);
  int item = from;
  do {
    // Wraps within 1 to `count`. With five items, Tab from 5 gives (4 + 1) % 5 + 1 = 1, and going
    // backwards from 1 gives (0 + 4) % 5 + 1 = 5.
    item = (item - 1 + (backwards ? count - 1 : 1)) % count + 1;
  } while (!dialog->TakesKeys(item));
  SelectDialogItemText(dialog, item);
}

int HandleKey(DialogRef dialog, const EventRecord& event) {
  const int item = GetDialogKeyboardFocusItem(dialog);
  if (item == kNoItem) return kNoItem;
  if (event.character() == kTabCharCode) {
    MoveFocus(dialog, item, event.modifiers & shiftKey);
    return kNoItem;
  }
  host::Control& field = *GetDialogItem(dialog, item).control;
  host::UpdateWidget(field);
  host::ReplayKey(*field.widget, event);
  return IfEnabled(dialog, item);
}

// An unset default or cancel item is 0, has no control and fails here. So does a hidden item,
// whose rectangle lies outside the dialog.
bool IsLiveButton(DialogRef dialog, int item) {
  const DialogItemInfo info = GetDialogItem(dialog, item);
  return info.control && info.control->IsLive() && info.rect.Intersects(dialog->bounds());
}

// A key that repeats answers nothing, or one long press would dismiss question after question.
int ButtonForKey(DialogRef dialog, const EventRecord& event) {
  if (event.what != keyDown) return kNoItem;
  const int item = event.IsReturnOrEnter() ? dialog->defaultItem
                   : event.IsCancelKey()   ? dialog->cancelItem
                                           : kNoItem;
  return IsLiveButton(dialog, item) ? item : kNoItem;
}

// The filter runs before the window and visibility are checked, because it also sees events for
// other windows and may change the event or hide the dialog.
int HandleModally(DialogRef dialog, EventRecord& event, const ModalFilter& filter) {
  const DrawingScope scope(dialog);
  if (filter) {
    if (const std::optional<int> item = filter(dialog, event)) return *item;
  }
  if (event.window != dialog || !dialog->visible) return kNoItem;
  if (const int item = ButtonForKey(dialog, event)) {
    FlashControl(GetDialogItem(dialog, item).control);
    return item;
  }
  return DialogSelect(event).value_or(DialogHit()).item;
}

// One without a button only informs, and its owner takes it down.
bool WantsAnswer(DialogRef dialog) {
  return dialog->safeItem != kNoItem || std::ranges::any_of(dialog->controls, [&](const auto& control) {
           return control->kind == ControlKind::kButton && control->bounds.Intersects(dialog->bounds());
         });
}

void Report(DialogRef dialog) {
  if (std::exchange(dialog->wasReported, true)) return;
  // User items draw their text during an update, so a pending one is carried out before the texts
  // are collected.
  if (IsWindowUpdatePending(dialog)) UpdateDialog(dialog);
  for (const host::PlacedText& text : host::TextsOf(dialog)) {
    // What a field holds may be a password.
    if (!text.control || text.control->kind == ControlKind::kStaticText) {
      WriteStandardError(ToUTF8(text.text));
    }
  }
}

// Takes the first of the three that is set: with no safe item, cancel item 2 and default item 1,
// the answer is 2. It never returns kNoItem, so a caller that loops until an item is hit gets one.
int SafeAnswer(DialogRef dialog) {
  Report(dialog);
  for (const int item : {dialog->safeItem, dialog->cancelItem, dialog->defaultItem}) {
    if (item != kNoItem) return item;
  }
  return kStdOkItemIndex;
}

}  // namespace

namespace host {

bool OfferToHandler(EventRecord& event) {
  if (!event.window || !event.window->onItem || !IsDialogEvent(event)) return false;
  // The filter or the handler may dispose of the dialog, whose fields are still read below. This
  // reference keeps it alive until the return.
  const std::shared_ptr<Window> dialog = event.window->shared_from_this();
  const int item = HandleModally(dialog.get(), event, dialog->filter);
  if (item != kNoItem && dialog->visible) dialog->onItem(item);
  return true;
}

void AnswerForAbsentUser() {
  WindowRef front = FrontWindow();
  if (!front || !front->onItem || CanUserAnswer() || !WantsAnswer(front)) return;
  const std::shared_ptr<Window> dialog = front->shared_from_this();
  dialog->onItem(SafeAnswer(front));
}

}  // namespace host

bool CanUserAnswer() { return host::HasViewer() && !TerminationRequested(); }

void DrawDialog(DialogRef dialog) {
  for (int item = 1; item <= CountDITL(dialog); ++item) {
    // A copy, so a procedure that replaces itself through SetDialogItemProc is not destroyed while
    // it runs.
    const UserItemProc draw = dialog->Item(item)->draw;
    if (!draw || !GetDialogItem(dialog, item).rect.Intersects(dialog->bounds())) continue;
    // A scope for each item keeps the colours, pen and clip that one procedure sets from reaching
    // the next.
    const DrawingScope scope(dialog);
    draw(dialog, item);
  }
}

bool IsDialogEvent(const EventRecord& event) {
  if (event.what == mouseDown) return FindWindow(event) == WindowPart::inContent;
  return event.window && (event.IsKey() || event.what == updateEvt);
}

std::optional<DialogHit> DialogSelect(const EventRecord& event) {
  if (!IsDialogEvent(event)) return {};
  DialogRef dialog = event.window;
  if (event.what == updateEvt) {
    UpdateDialog(dialog);
    return {};
  }
  const int item = event.IsKey() ? HandleKey(dialog, event) : HandleClick(dialog, event);
  return item == kNoItem ? std::nullopt : std::optional(DialogHit{dialog, item});
}

int PollModalDialog(DialogRef dialog, const ModalFilter& filter) {
  if (!dialog) return kNoItem;
  if (!CanUserAnswer() && WantsAnswer(dialog)) return SafeAnswer(dialog);
  const std::shared_ptr<host::Window> kept = dialog->shared_from_this();
  EventRecord event;
  host::WaitModalEvent(dialog, event);
  // Keys go to the dialog whichever window they were meant for, while a click elsewhere just
  // beeps.
  if (event.IsKey()) event.window = dialog;
  if (event.what == mouseDown && (event.window != dialog || !IsDialogEvent(event))) {
    SysBeep();
    host::BringToFront();
    return kNoItem;
  }
  return HandleModally(dialog, event, filter);
}

int ModalDialog(DialogRef dialog, const ModalFilter& filter) {
  if (!dialog) return kNoItem;
  ShowWindow(dialog);
  // Tested again each round, so a termination signal that arrives meanwhile ends the loop. With
  // nobody there from the start, even a dialog without a button is answered, unlike in
  // PollModalDialog.
  while (CanUserAnswer()) {
    if (const int item = PollModalDialog(dialog, filter)) return item;
  }
  return SafeAnswer(dialog);
}

void InstallDialogHandler(DialogRef dialog, std::function<void(int item)> onItem, ModalFilter filter) {
  if (!dialog) return;
  // An empty `onItem` takes the handler away: OfferToHandler then declines the dialog's events.
  dialog->onItem = std::move(onItem);
  dialog->filter = std::move(filter);
}
