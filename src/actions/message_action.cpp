#include "actions/message_action.h"

#include <algorithm>
#include <utility>

#include "actions/action_entries.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/messages.h"
#include "common/results.h"
#include "platform/files/resources.h"
#include "platform/ui/icons.h"

namespace {

constexpr ResID kMessageDialog = 1018;
enum MessageItem { kOKItem = 1, kCancelItem = 2, kTextAreaItem = 3, kIconItem = 5, kTextItem = 6 };

constexpr ResID kConfirmationIconID = 1;
constexpr int kTitleMargins = 20;
constexpr int kWidenedButtonGap = 13;

void DrawMessageIcon(ResID iconID, const Rect& rect) {
  const std::optional<Bytes> family = GetResource("icns"_os, iconID);
  PlotIconRef(rect, family ? IconRefFromIconFamily(*family) : GetCIcon(iconID));
}

// Gives a button that width, and puts its right edge there.
void SizeDControl(DialogRef dialog, int item, int width, int right) {
  const Rect rect = GetDIRect(dialog, item);
  SetDIRect(dialog, item, {rect.top, right - width, rect.bottom, right});
}

void LayOutButtons(DialogRef dialog, const CFString& okTitle, const CFString& cancelTitle) {
  SetControlTitle(GetDIControl(dialog, kOKItem), okTitle);
  const int needed = std::max(GetCFStringWidth(okTitle), GetCFStringWidth(cancelTitle)) + kTitleMargins;
  const int designed = GetDIRect(dialog, kOKItem).width();
  const int right = GetDIRect(dialog, kTextAreaItem).right;
  SizeDControl(dialog, kOKItem, std::max(needed, designed), right);

  if (cancelTitle.empty()) return HideDialogItem(dialog, kCancelItem);
  SetControlTitle(GetDIControl(dialog, kCancelItem), cancelTitle);
  if (needed > designed) SizeDControl(dialog, kCancelItem, needed, right - needed - kWidenedButtonGap);
}

// True for OK. Without a Cancel title there is no such button.
bool AskUserOkCancel(ResID iconID, Handle text, std::string_view okTitle, std::string_view cancelTitle) {
  const PortKeeper port;
  DialogRef dialog = SetupDialog(kMessageDialog);
  const CFString message = MyCFStringCreateWithBytes(text.text());
  if (text) {
    SetDialogItemText(dialog, kTextAreaItem, message);
    ResizeStatDialog(dialog);
    SetDIText(dialog, kTextAreaItem, {});
  }
  LayOutButtons(dialog, MyCFStringCreateWithBytes(okTitle), MyCFStringCreateWithBytes(cancelTitle));
  SetDialogDefaultItem(dialog, kOKItem);
  SetDIProc(dialog, kIconItem,
            [=](DialogRef, int item) { DrawMessageIcon(iconID, GetDIRect(dialog, item)); });
  SetDIProc(dialog, kTextItem,
            [&](DialogRef, int) { DrawThemeTextBox(message, GetDIRect(dialog, kTextAreaItem)); });

  // Only a click answers: Escape and Command-period choose no button here. Without a user the answer is the
  // one that changes least.
  const int item =
      RunDialog(dialog, {kOKItem, kCancelItem}, {.safeItem = cancelTitle.empty() ? kNoItem : kCancelItem});
  FlushEvents(mDownMask);
  return item == kOKItem;
}

}  // namespace

OSErr HandleMessageItem(FileItemRec& entry) {
  Str255 okTitle = Handle2String(entry.okTitle());
  Str255 cancelTitle = Handle2String(entry.cancelTitle());
  // Titles go by their width in the current port: one of characters that take no room counts as none.
  const bool cancelOnly = StringWidth(okTitle) == 0 && StringWidth(cancelTitle) != 0;
  if (cancelOnly) okTitle = std::exchange(cancelTitle, Str255());

  if (!AskUserOkCancel(entry.messageIconID(), entry.actionText(), okTitle, cancelTitle)) return kUserStopped;
  entry.flags.Set(ItemFlag::kSucceeded);
  return cancelOnly ? kUserStopped : noErr;
}

bool IsActionConfirmed(Handle text) {
  return AskUserOkCancel(kConfirmationIconID, text, GetMessage(msg::kConfirmOK),
                         GetMessage(msg::kConfirmCancel));
}
