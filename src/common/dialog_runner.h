// Runs a dialog as a sheet on the front window or, when there is none, centred and modally.
#pragma once

#include "platform/ui/dialogs.h"

struct DialogOptions {
  // The answer that changes least, which is given when there is no display. Left out, it is the cancel
  // item, else the default item.
  int safeItem = kNoItem;
  int cancelItem = kNoItem;  // the button that Escape and Command-period choose
  ModalFilter filter;        // sees the dialog's events first, in both forms
  bool modal = false;        // centred and modal, even in front of a window
};

// Shows the dialog, and disposes of it in the end. The current port is left as it was found. A dialog that
// only informs needs no more than this object's life; a null one answers with its safe item at once.
class [[nodiscard]] DialogRunner {
 public:
  explicit DialogRunner(DialogRef dialog, DialogOptions options = {});
  DialogRunner(const DialogRunner&) = delete;
  DialogRunner& operator=(const DialogRunner&) = delete;

  DialogRef dialog() const { return dialog_.get(); }
  WindowRef parent() const { return parent_; }  // null when the dialog is modal

  // Handles one event, for a sheet through the main loop, and returns the item hit or kNoItem.
  int Poll();
  // The same until an item is hit.
  int NextItem();

  // A sheet makes way for another one; a modal dialog stays where it is.
  void HideSheet();
  void ShowSheet();

 private:
  PortKeeper port_;
  OwnedDialog dialog_;
  DialogOptions options_;
  WindowRef parent_ = nullptr;
  int itemHit_ = kNoItem;
};

// Runs the dialog until one of `closingItems` is hit, disposes of it, and returns that item.
int RunDialog(DialogRef dialog, std::initializer_list<int> closingItems, DialogOptions options = {});

// Shows a sheet and returns. When one of its buttons is hit it is disposed of, and then `onClose` is called,
// from the event loop.
void BeginSheet(DialogRef sheet, WindowRef parent, std::function<void(int item)> onClose = {});
