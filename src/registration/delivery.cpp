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

Method PickMethod() {
  DialogRef dialog = GetNewDialog(kMethodDialogID);
  Method method = kByWeb;
  ShowMethod(dialog, method);
  SetDialogDefaultItem(dialog, kStdOkItemIndex);
  DialogRunner runner(dialog, {.safeItem = kStdCancelItemIndex});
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

struct DeliveryWindows {
  bool modalProxy;    // else a sheet on the front window
  bool modalSending;  // else a sheet on the front window
};

bool PostForm(const RegDestRec& destination, const FormContextRec& form, DeliveryWindows windows) {
  ProxySettings proxy = InitProxy();
  if (!PreHTTPDialog(proxy, windows.modalProxy)) return false;

  const OSErr err =
      PostBehindDialog(BuildRegistrationBody(destination, GetFormLines(form)), proxy, windows.modalSending);
  FlushEvents(kMouseAndKeyMask);
  // Only a whole answer with a good status is a delivery: an exchange that broke off may have lost the form.
  if (err == noErr) {
    GenericTellUser(msg::kRegistrationSent);
  } else {
    GenericTellUser(msg::kRegistrationFailed, err == kExchangeCancelled ? kUserStopped : err);
  }
  return err == noErr;
}

}  // namespace

bool DoTheRegistration(const RegDestRec& destination, const FormContextRec& form, bool modalForm) {
  // Sheets on the front window: the parent of a form that is a sheet and has made way, or a modal form
  // itself.
  switch (PickMethod()) {
    case kByWeb: return PostForm(destination, form, {.modalProxy = false, .modalSending = modalForm});
    case kPrintWithCard: return PrintRegistrationWithCard(destination, form);
    case kPrintAsText: return PrintRegistrationAsText(form);
    default: return false;
  }
}

bool SendEMailData(const RegDestRec& destination, const FormContextRec& form, bool modalForm) {
  return PostForm(destination, form, {.modalProxy = modalForm, .modalSending = modalForm});
}
