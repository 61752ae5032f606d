#include "registration/proxy_settings.h"

#include <algorithm>

#include "common/alerts.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "platform/core/text_utils.h"
#include "platform/system/preferences.h"

namespace {

constexpr ResID kProxyDialogID = 4000;
// The items from the host to the password, with the labels between them, come and go together.
enum ProxyItem { kUseProxyItem = 6, kHostItem = 7, kPortItem = 9, kUserNameItem = 12, kPasswordItem = 14 };
constexpr ProxyItem kProxyFields[] = {kHostItem, kPortItem, kUserNameItem, kPasswordItem};

constexpr size_t kLongestTypedPassword = 63;
constexpr char16_t kBullet = u'•';

std::string_view WithoutScheme(std::string_view address) {
  constexpr std::string_view kScheme = "http://";
  const bool hasScheme =
      address.size() > kScheme.size() &&
      EqualString(address.substr(0, kScheme.size()), kScheme, TextMatch::kIgnoreCaseAndMarks);
  return address.substr(hasScheme ? kScheme.size() : 0);
}

// While the dialog is up its fields take Roman letters, in which host names, ports and proxy credentials are
// written.
void KeepFieldsToRomanInput(DialogRef dialog) {
  for (const ProxyItem field : kProxyFields) SetDialogItemRomanInput(dialog, field);
}

bool UsesProxy(DialogRef dialog) { return GetControlValue(GetDIControl(dialog, kUseProxyItem)) != 0; }

void EnableDisableProxyFields(DialogRef dialog, bool enable) {
  SetControlValue(GetDIControl(dialog, kUseProxyItem), enable);
  for (int item = kHostItem; item <= kPasswordItem; ++item) {
    (enable ? ShowDialogItem : HideDialogItem)(dialog, item);
  }
  if (enable) SelectDialogItemText(dialog, kHostItem);
}

void ShowBullets(DialogRef dialog, const CFString& password) {
  SetDialogItemText(dialog, kPasswordItem, CFString(password.size(), kBullet));
}

bool LeavesTextAlone(const EventRecord& key) {
  const uint8_t c = key.character();
  return c == kTabCharCode || (c >= kLeftArrowCharCode && c <= kDownArrowCharCode) ||
         (key.HasCommandKey() && (c == 'a' || c == 'A'));
}

void ReplaceInPassword(DialogRef dialog, CFString& password, size_t start, size_t end,
                       const CFString& typed) {
  ShowBullets(dialog, password.replace(start, end - start, typed));
  const int caret = static_cast<int>(start + typed.size());
  SelectDialogItemText(dialog, kPasswordItem, {caret, caret});
}

// The field never gets a key that edits: so it cannot show the password, or fall out of step with it.
void DoPasswordKey(DialogRef dialog, const EventRecord& key, CFString& password) {
  const TextSelection selection = GetDialogItemSelection(dialog, kPasswordItem);
  const size_t end = std::min<size_t>(selection.end, password.size());
  size_t start = std::min<size_t>(selection.start, end);
  const uint8_t c = key.character();
  CFString typed;
  // A key with Command is a shortcut, not typing: its letter would go into the password unseen, so it beeps.
  if (c == kBackspaceCharCode) {
    if (start == end && start > 0) --start;
  } else if (c < ' ' || c == kDeleteCharCode || key.HasCommandKey() ||
             password.size() - (end - start) >= kLongestTypedPassword) {
    return SysBeep();
  } else {
    typed = GetKeyText(key);
  }
  ReplaceInPassword(dialog, password, start, end, typed);
}

// What a dead key or an input method composes reaches the field without a key event. It stands between the
// bullets of the characters that it did not replace.
void MaskComposedText(DialogRef dialog, CFString& password) {
  const CFString shown = GetDialogItemUnicode(dialog, kPasswordItem);
  const size_t before = shown.find_first_not_of(kBullet);
  if (before == CFString::npos) return;
  const size_t after = shown.size() - 1 - shown.find_last_not_of(kBullet);
  const size_t start = std::min(before, password.size());
  const size_t end = password.size() - std::min(after, password.size() - start);
  const size_t room =
      kLongestTypedPassword - std::min(password.size() - (end - start), kLongestTypedPassword);
  ReplaceInPassword(dialog, password, start, end,
                    shown.substr(before, std::min(shown.size() - before - after, room)));
}

// Repeated keys are masked as typed ones are: let through, they would put the password on the screen.
std::optional<int> RegistrationFilter(DialogRef dialog, EventRecord& event, CFString& password) {
  MaskComposedText(dialog, password);
  if (const std::optional<int> item = OCFilter(dialog, event)) return item;
  if (!event.IsKey() || GetDialogKeyboardFocusItem(dialog) != kPasswordItem || LeavesTextAlone(event)) {
    return std::nullopt;
  }
  DoPasswordKey(dialog, event, password);
  return kNoItem;
}

// Credentials are UTF-8, as they are in the host's own settings.
ProxySettings ReadProxyFields(DialogRef dialog, const CFString& password) {
  return {.enabled = UsesProxy(dialog),
          .server = {GetDIText(dialog, kHostItem).str(), uint16_t(StringToNum(GetDIText(dialog, kPortItem)))},
          .userName = ToUTF8(GetDialogItemUnicode(dialog, kUserNameItem)),
          .password = ToUTF8(password)};
}

}  // namespace

ProxySettings InitProxy() {
  const HTTPProxySettings host = CopyHTTPProxySettings();
  return {host.enabled, SplitHostAndPort(WithoutScheme(host.host)), host.userName, host.password};
}

bool PreHTTPDialog(ProxySettings& proxy, bool modal) {
  DialogRef dialog = GetNewDialog(kProxyDialogID);
  KeepFieldsToRomanInput(dialog);
  CFString password = FromUTF8(proxy.password);
  SetDIText(dialog, kHostItem, proxy.server.host);
  if (proxy.server.port != 0) SetDIText(dialog, kPortItem, NumToString(proxy.server.port));
  SetDIText(dialog, kUserNameItem, proxy.userName);
  ShowBullets(dialog, password);
  SetDialogDefaultItem(dialog, kStdOkItemIndex);
  EnableDisableProxyFields(dialog, proxy.enabled);

  const auto filter = [&](DialogRef, EventRecord& event) {
    return RegistrationFilter(dialog, event, password);
  };
  FlushEvents(kMouseAndKeyMask);
  DialogRunner runner(dialog, {.safeItem = kStdCancelItemIndex, .filter = filter, .modal = modal});
  for (int item = kNoItem; item != kStdOkItemIndex;) {
    item = runner.Poll();
    MaskComposedText(dialog, password);
    if (item == kStdCancelItemIndex) return false;
    if (item == kUseProxyItem) EnableDisableProxyFields(dialog, !UsesProxy(dialog));
  }
  proxy = ReadProxyFields(dialog, password);
  return true;
}
