/*
 * Builds the licence sheet's wording from a 'BtnT' resource and shows the sheet on a window.
 * `LicenseSheetOptions` picks the language and `ApplyWording` lays that resource's strings over
 * the built-in English ones, so a missing or empty title still leaves a usable button.
 */
#include "screens/license_sheet.h"

#include "archive/language.h"
#include "archive/localization.h"
#include "common/dialog_runner.h"
#include "common/resource_files.h"
#include "common/unicode_text.h"
#include "platform/core/byte_stream.h"
#include "screens/text_screens.h"

namespace {

// Return and Escape both decline: accepting takes a deliberate choice.
constexpr int kDeclineButton = kStdOkItemIndex;
constexpr int kAcceptButton = kStdCancelItemIndex;

// Of the strings in a 'BtnT' resource, from 1.
enum SheetString { kAcceptTitle = 5, kDeclineTitle = 6, kMessage = 7, kExplanation = 8 };

// The resource's ID tells the language and so the encoding; bytes that do not convert are read as
// MacRoman instead.
CFString PString2CFString(std::string_view text, ResID id) {
  return CFStringCreateWithBytes(text, EncodingOfLanguage(id - kLanguageIDBase)).value_or(FromMacRoman(text));
}

void ApplyWording(ByteSpan strings, ResID id, StandardAlertOptions& sheet) {
  ByteReader in(strings);
  const int count = std::min<int>(in.I16(), kExplanation);
  // The strings lie one after another, so the unused first four must be read too in order to reach
  // the fifth.
  for (int index = 1; index <= count; ++index) {
    const CFString text = PString2CFString(in.String(), id);
    if (text.empty()) continue;
    if (index == kAcceptTitle) sheet.otherTitle = text;
    if (index == kDeclineTitle) sheet.defaultTitle = text;
    if (index == kMessage) sheet.message = text;
    if (index == kExplanation) sheet.explanation = text;
  }
}

StandardAlertOptions LicenseSheetOptions(ResID textID) {
  StandardAlertOptions sheet = {
      .type = AlertType::kCaution, .defaultTitle = "Decline", .otherTitle = "Accept"};
  // A remainder of 1 stands for language 0, a remainder of 2 for language 1.
  const int documentLanguage = textID % kDocumentsPerScreen - 1;
  for (const int language : {documentLanguage, int{gCopyRightLanguage}, GeneralLanguage()}) {
    const ResID id = kLanguageIDBase + language;
    if (const std::optional<Bytes> strings = MyGet1Resource("BtnT"_os, id)) {
      ApplyWording(*strings, id, sheet);
      break;
    }
  }
  return sheet;
}

}  // namespace

void ShowlicenseAgreeSheet(WindowRef window, ResID textID, std::function<void()> onAccept) {
  const DialogRef sheet = CreateStandardSheet(LicenseSheetOptions(textID));
  SetDialogCancelItem(sheet, kDeclineButton);
  BeginSheet(sheet, window, [onAccept = std::move(onAccept)](int item) {
    if (item == kAcceptButton) onAccept();
  });
}
