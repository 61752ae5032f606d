#include "common/dialog_runner.h"

#include <algorithm>
#include <utility>

#include "common/dialog_utils.h"
#include "shell/main_loop.h"

DialogRunner::DialogRunner(DialogRef dialog, DialogOptions options)
    : dialog_(dialog), options_(std::move(options)) {
  if (!dialog) return;
  if (options_.cancelItem != kNoItem) SetDialogCancelItem(dialog, options_.cancelItem);
  if (options_.safeItem != kNoItem) SetDialogSafeItem(dialog, options_.safeItem);

  HideWindow(dialog);
  parent_ = options_.modal ? nullptr : MyActiveNonFloatingWindow();
  if (parent_) {
    // Without a user, the answer comes when it is asked for, and not while the dialog only informs.
    if (CanUserAnswer()) {
      InstallDialogHandler(
          dialog, [this](int item) { itemHit_ = item; }, options_.filter);
    }
    ShowSheetWindow(dialog, parent_);
  } else {
    CenterWindow(dialog);
    SelectWindow(dialog);
    ShowWindow(dialog);
  }
  BeginUpdate(dialog);
  DrawDialog(dialog);
  // Its owner may go on to give it more to draw.
  InvalWindow(dialog);
  QDFlushPortBuffer();
}

int DialogRunner::Poll() {
  if (!dialog_) {
    if (options_.safeItem != kNoItem) return options_.safeItem;
    return options_.cancelItem != kNoItem ? options_.cancelItem : kStdOkItemIndex;
  }
  if (!parent_ || !CanUserAnswer()) return PollModalDialog(dialog(), options_.filter);
  if (itemHit_ == kNoItem) MainLoop(LoopMode::kOneEvent);
  return std::exchange(itemHit_, kNoItem);
}

int DialogRunner::NextItem() {
  for (;;) {
    if (dialog_ && !CanUserAnswer()) return ModalDialog(dialog());
    if (const int item = Poll()) return item;
  }
}

void DialogRunner::HideSheet() {
  if (parent_) HideSheetWindow(dialog());
}

void DialogRunner::ShowSheet() {
  if (parent_) ShowSheetWindow(dialog(), MyActiveNonFloatingWindow());
}

int RunDialog(DialogRef dialog, std::initializer_list<int> closingItems, DialogOptions options) {
  DialogRunner runner(dialog, std::move(options));
  for (;;) {
    const int item = runner.NextItem();
    if (!dialog || !CanUserAnswer() || std::ranges::count(closingItems, item) > 0) return item;
  }
}

void BeginSheet(DialogRef sheet, WindowRef parent, std::function<void(int item)> onClose) {
  InstallDialogHandler(sheet, [sheet, onClose = std::move(onClose)](int item) {
    if (CanUserAnswer() && GetDialogItem(sheet, item).kind != DialogItemKind::kButton) return;
    DisposeDialog(sheet);
    if (onClose) onClose(item);
  });
  ShowSheetWindow(sheet, parent);
}
