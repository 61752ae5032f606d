#include "registration/delivery.h"

#include "common/alerts.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/results.h"
#include "registration/form_encoding.h"
#include "registration/form_printing.h"
#include "registration/proxy_settings.h"

namespace {

constexpr ResID kMethodDialogID = 3020;
constexpr ResID kSendingDialogID = 3030;
constexpr std::string_view kRelayPath = "/RegForm/SendEMailData.asp";

// The radio buttons of the method dialog.
enum Method { kCancelled = 0, kByWeb = 5, kPrintWithCard = 6, kPrintAsText = 7 };

void ShowMethod(DialogRef dialog, Method chosen) {
  for (const Method method : {kByWeb, kPrintWithCard, kPrintAsText}) {
    SetControlValue(GetDIControl(dialog, method), method == chosen);
  }
}

Method PickMethod(bool modal) {
  DialogRef dialog = GetNewDialog(kMethodDialogID);
  Method method = kByWeb;
  ShowMethod(dialog, method);
  SetDialogDefaultItem(dialog, kStdOkItemIndex);
  DialogRunner runner(dialog,
                      {.safeItem = kStdCancelItemIndex, .cancelItem = kStdCancelItemIndex, .modal = modal});
  while (true) {
    const int item = runner.NextItem();
    if (item == kStdOkItemIndex) return method;
    if (item == kStdCancelItemIndex) return kCancelled;
    if (item < kByWeb || item > kPrintAsText) continue;
    method = Method(item);
    ShowMethod(dialog, method);
  }
}

OSErr PostBehindDialog(std::string_view body, const ProxySettings& proxy, bool modal) {
  bool cancelled = false;
  const auto watchKeys = [&cancelled](DialogRef, EventRecord& event) -> std::optional<int> {
    if (!event.IsKey()) return std::nullopt;
    cancelled |= event.HasCommandKey() && event.character() == '.';
    return kNoItem;
  };
  SetArrowCursor();
  DialogRunner sending(GetNewDialog(kSendingDialogID), {.filter = watchKeys, .modal = modal});
  const auto checkForCancel = [&] {
    sending.Poll();
    return cancelled || !CanUserAnswer();
  };
  return HTTPPostHandle(GetMessage(msg::kRegistrationServer), kRelayPath, body, proxy, checkForCancel);
}

}  // namespace

bool DoTheRegistration(const RegDestRec& destination, const FormContextRec& form, bool modal) {
  switch (PickMethod(modal)) {
    case kByWeb: return SendEMailData(destination, form, modal);
    case kPrintWithCard: return PrintRegistrationWithCard(destination, form);
    case kPrintAsText: return PrintRegistrationAsText(form);
    default: return false;
  }
}

bool SendEMailData(const RegDestRec& destination, const FormContextRec& form, bool modal) {
  ProxySettings proxy = InitProxy();
  if (!PreHTTPDialog(proxy, modal)) return false;

  const OSErr err = PostBehindDialog(BuildRegistrationBody(destination, GetFormLines(form)), proxy, modal);
  FlushEvents(kMouseAndKeyMask);
  // Only a whole answer with a good status is a delivery: an exchange that broke off may have lost the form.
  if (err == noErr) {
    GenericTellUser(msg::kRegistrationSent);
  } else {
    GenericTellUser(msg::kRegistrationFailed, err == kExchangeCancelled ? kUserStopped : err);
  }
  return err == noErr;
}
