#include "common/alerts.h"

#include <algorithm>

#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/unicode_text.h"
#include "platform/files/resources.h"
#include "platform/system/standard_error.h"
#include "shell/event_suite.h"
#include "shell/main_loop.h"
#include "shell/run_state.h"
#include "shell/settings.h"

namespace {

constexpr ResID kMessageDialog = 1014;
constexpr ResID kQuestionDialog = 1015;
enum AlertItem { kMessageItem = 3, kDetailItem = 5, kDescriptionItem = 6 };

constexpr ResID kStopQuestionDialog = 1033;
enum StopQuestionItem { kGoOnItem = 1, kStopHeadingItem = 3, kStopItem = 5 };

constexpr RGBColor kDetailColor = Gray(0x6666);

constexpr OSErr afpFileBusy = -5010;
constexpr OSErr afpNoServer = -5016;
constexpr OSErr kNetworkNotSetUpErr = -9119;
constexpr OSErr kConnectionLostErr = -23012;
constexpr OSErr kConnectionTimedOutErr = -23016;

struct ErrorDescription {
  OSErr error;
  Message message;
};

constexpr ErrorDescription kErrorDescriptions[] = {
    {dskFulErr, msg::kErrorDiskFull},
    {nsvErr, msg::kErrorNoSuchDisk},
    {bdNamErr, msg::kErrorBadName},
    {eofErr, msg::kErrorEndOfFile},
    {fnfErr, msg::kErrorNotFound},
    {fLckdErr, msg::kErrorFileLocked},
    {wPrErr, msg::kErrorDiskLocked},
    {vLckdErr, msg::kErrorDiskLocked},
    {fBsyErr, msg::kErrorBusy},
    {opWrErr, msg::kErrorBusy},
    {afpFileBusy, msg::kErrorBusy},
    {dupFNErr, msg::kErrorDuplicateName},
    {memFullErr, msg::kErrorNoMemory},
    {addResFailed, msg::kErrorAddResource},
    {afpAccessDenied, msg::kErrorAccessDenied},
    {afpNoServer, msg::kErrorServerGone},
    {ioErr, msg::kErrorInputOutput},
    {kNetworkNotSetUpErr, msg::kErrorNetworkSetUp},
    {kConnectionLostErr, msg::kErrorConnectionLost},
    {kConnectionTimedOutErr, msg::kErrorTimedOut},
};

CFString StoredText(std::string_view text) {
  return MyCFStringCreateWithPascalString(text, TryFirst::kInstallerEncoding);
}

enum class Form { kModal, kSheet };

// What an unattended run writes out has every mark replaced, as a modal alert shows it.
Form FormOfAlert() {
  return !gInstallType.IsUnattended() && MyActiveNonFloatingWindow() ? Form::kSheet : Form::kModal;
}

// A modal alert goes through its text once: a mark is replaced by its parameter, or by nothing, and a mark
// within a parameter stays as it is.
CFString MyOldParamText(CFStringView text, const CFTextParameters& parameters) {
  CFString result;
  for (size_t at = 0; at < text.size(); ++at) {
    const bool isMark = text[at] == u'^' && at + 1 < text.size() && text[at + 1] >= u'0' &&
                        text[at + 1] < u'0' + parameters.size();
    if (!isMark) {
      result += text[at];
      continue;
    }
    if (const std::optional<CFString>& parameter = parameters[text[++at] - u'0']) result += *parameter;
  }
  return result;
}

// As Unicode: the text and its parameters differ in encoding, and together may not fit 255 bytes. A sheet
// replaces only the marks whose parameters are given.
CFString TakeMessage(Message message, Form form) {
  const CFTextParameters parameters = ToUnicodeParameters(GetParamText());
  ParamText();
  const CFString text = StoredText(GetMessage(message));
  return form == Form::kSheet ? MyCFParamText(text, parameters) : MyOldParamText(text, parameters);
}

CFString DetailLine(Message message, OSErr error) {
  return FromUTF8(std::to_string(message.list) + ":" + std::to_string(message.index) + "," +
                  std::to_string(error));
}

CFString Joined(const CFString& first, CFStringView separator, const CFString& second) {
  return first.empty() || second.empty() ? first + second : first + CFString(separator) + second;
}

// The buttons are titled as those of the modal dialog, so that one translation serves both.
DialogRef NewStdSheetWindow(DialogRef modal, const CFString& message, const CFString& explanation) {
  StandardAlertOptions options = {.message = message, .explanation = explanation};
  if (modal) options.defaultTitle = GetDialogItemUnicode(modal, kStdOkItemIndex);
  if (GetDialogItem(modal, kStdCancelItemIndex).kind == DialogItemKind::kButton) {
    options.otherTitle = GetDialogItemUnicode(modal, kStdCancelItemIndex);
  }
  return CreateStandardSheet(options);
}

OwnedDialog NewAlertDialog(ResID id, const CFString& message) {
  OwnedDialog dialog(SetupDialog(id));
  SetDialogDefaultItem(dialog.get(), kStdOkItemIndex);
  SetControlFontStyle(GetDIControl(dialog.get(), kMessageItem), {.face = kFaceBold});
  SetDialogItemTextAsIs(dialog.get(), kMessageItem, message);
  return dialog;
}

}  // namespace

void GenericTellUser(Message message, OSErr error) {
  const Form form = FormOfAlert();
  const CFString text = TakeMessage(message, form);
  const CFString detail = error != noErr ? DetailLine(message, error) : CFString();
  const CFString description = StoredText(GetErrorDescription(error));
  const CFString explanation = Joined(detail, u"  ", description);
  if (gInstallType.IsUnattended()) return RecordMessage(ToUTF8(Joined(text, u"\n", explanation)), error);

  const PortKeeper port;
  OwnedDialog dialog = NewAlertDialog(kMessageDialog, text);
  if (!dialog) return WriteStandardError(ToUTF8(Joined(text, u"\n", explanation)));
  if (form == Form::kSheet) {
    RunDialog(NewStdSheetWindow(dialog.get(), text, explanation), {kStdOkItemIndex});
    return;
  }
  SetControlFontStyle(GetDIControl(dialog.get(), kDetailItem),
                      {.size = kSmallSystemFontSize, .foreColor = kDetailColor});
  SetDialogItemText(dialog.get(), kDetailItem, detail);
  SetDialogItemText(dialog.get(), kDescriptionItem, description);
  ResizeDialog(dialog.get());
  RunDialog(dialog.release(), {kStdOkItemIndex}, {.filter = OCFilter});
}

Answer GenericAskUser(Message message, KeyFilter filter) {
  const PortKeeper port;
  const Form form = MyActiveNonFloatingWindow() ? Form::kSheet : Form::kModal;
  const CFString text = TakeMessage(message, form);
  OwnedDialog dialog = NewAlertDialog(kQuestionDialog, text);
  DialogOptions options = {.safeItem = kStdCancelItemIndex};
  if (!dialog) {
    WriteStandardError(ToUTF8(text));
  } else if (form == Form::kSheet) {
    dialog.reset(NewStdSheetWindow(dialog.get(), text, {}));
    options.cancelItem = kStdCancelItemIndex;
  } else {
    ResizeDialog(dialog.get());
    if (filter == KeyFilter::kOKCancel) options.filter = OCFilter;
  }
  return Answer(RunDialog(dialog.release(), {kStdOkItemIndex, kStdCancelItemIndex}, options));
}

bool VerifyAbort() {
  const PortKeeper port;
  DialogRef dialog = SetupDialog(kStopQuestionDialog);
  SetDialogDefaultItem(dialog, kGoOnItem);
  SetControlFontStyle(GetDIControl(dialog, kStopHeadingItem), {.face = kFaceBold});
  // Somebody has asked to stop, so that is the answer when nobody can confirm it.
  const bool stop = RunDialog(dialog, {kGoOnItem, kStopItem}, {.safeItem = kStopItem}) == kStopItem;
  FlushEvents(mDownMask);
  if (!stop) SetArrowCursor();
  if (stop && gUserQuit) gDoneFlag = true;
  return stop;
}

std::optional<int> OCFilter(DialogRef dialog, EventRecord& event) {
  const DialogItemInfo cancel = GetDialogItem(dialog, kStdCancelItemIndex);
  const bool canCancel = cancel.control && GetWindowPortBounds(dialog).Contains(cancel.rect.topLeft());
  if (!event.IsReturnOrEnter() && !(canCancel && event.IsCancelKey())) return {};
  const int item = event.IsReturnOrEnter() ? kStdOkItemIndex : kStdCancelItemIndex;
  HiliteButton(dialog, item);
  return item;
}

int GetErrorIndex(OSErr error) {
  const auto* found = std::ranges::find(kErrorDescriptions, error, &ErrorDescription::error);
  return found == std::end(kErrorDescriptions) ? 0 : found->message.index;
}

Str255 GetErrorDescription(OSErr error) {
  const int16_t index = GetErrorIndex(error);
  return index == 0 ? Str255() : GetMessage({msg::kErrorDescriptionList, index});
}

CFTextParameters ToUnicodeParameters(const TextParameters& parameters) {
  CFTextParameters unicode;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (!parameters[i].empty()) unicode[i] = MyCFStringCreateWithBytes(parameters[i]);
  }
  return unicode;
}

Str255 MyParamText(std::string_view text, const TextParameters& parameters) {
  if (std::ranges::all_of(parameters, &Str255::empty)) return text;
  return ToUTF8Str255(MyCFParamText(StoredText(text), ToUnicodeParameters(parameters)));
}

CFString MyCFParamText(CFString text, const CFTextParameters& parameters) {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (!parameters[i]) continue;
    const CFString mark = {u'^', char16_t(u'0' + i)};
    for (size_t at = text.find(mark); at != CFString::npos;
         at = text.find(mark, at + parameters[i]->size())) {
      text.replace(at, mark.size(), *parameters[i]);
    }
  }
  return text;
}
