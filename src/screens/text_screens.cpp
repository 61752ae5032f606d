#include "screens/text_screens.h"

#include "archive/language.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/resource_files.h"
#include "platform/ui/menus.h"
#include "screens/chrome.h"
#include "screens/license_sheet.h"
#include "screens/sequence.h"
#include "screens/text_documents.h"
#include "screens/text_output.h"
#include "shell/run_state.h"
#include "shell/settings.h"

DialogRef gReadMeDialog = nullptr;
DialogRef gLicenseDialog = nullptr;

namespace {

constexpr ResID kTextDialogID = 1021;
constexpr Rect kPopupPlace = {7, 100, 27, 300};  // from the content item's top left corner
constexpr int kPixelsPerWheelNotch = 16;

// Where the two screens differ.
struct ScreenKind {
  TextScreen base;
  ResID menuID;
  // A document's resource is named for its language, and then " ReadMe" or " License".
  size_t nameSuffixLength;
  OptionBit mustScroll;
  OptionBit noPopup;
};
constexpr ScreenKind kReadMeKind = {.base = TextScreen::kReadMe,
                                    .menuID = 5000,
                                    .nameSuffixLength = std::string_view(" ReadMe").size(),
                                    .mustScroll = OptionBit::kMustScrollReadMe,
                                    .noPopup = OptionBit::kNoReadMeLanguagePopup};
constexpr ScreenKind kLicenseKind = {.base = TextScreen::kLicense,
                                     .menuID = 5001,
                                     .nameSuffixLength = std::string_view(" License").size(),
                                     .mustScroll = OptionBit::kMustScrollLicense,
                                     .noPopup = OptionBit::kNoLicenseLanguagePopup};

TextScreenRec gReadMeScreen;
TextScreenRec gLicenseScreen;
bool gDidAcceptLicense = false;

TextScreenRec& ScreenOf(DialogRef dialog) { return dialog == gReadMeDialog ? gReadMeScreen : gLicenseScreen; }
const ScreenKind& KindOf(const TextScreenRec& screen) { return screen.isReadMe ? kReadMeKind : kLicenseKind; }

// Nothing when there is no such document.
std::optional<std::string> DocumentResourceName(ResID id) {
  for (const RefNum file : {CurResFile(), GetAltResFile(CurResFile())}) {
    const ResourceMap* map = GetResourceMap(file);
    if (const Resource* resource = map ? map->Find("TEXT"_os, id) : nullptr) return resource->name;
  }
  return std::nullopt;
}

std::optional<ResID> FirstDocumentID(TextScreen kind) {
  const auto base = static_cast<ResID>(kind);
  const int own = GeneralLanguage() + 1;
  // Outside 1 to 99 the ID would be one of the other screen's documents, or of none: the base stands in.
  if (own > 0 && own < kDocumentsPerScreen && DocumentResourceName(base + own)) return base + own;
  return DocumentResourceName(base) ? std::optional(base) : std::nullopt;
}

void BuildLanguagePM(TextScreenRec& screen) {
  const ScreenKind& kind = KindOf(screen);
  const MenuRef menu = GetMenu(kind.menuID);
  const auto base = static_cast<ResID>(kind.base);
  for (int id = base; id < base + kDocumentsPerScreen; ++id) {
    std::optional<std::string> name = DocumentResourceName(id);
    if (!name) continue;
    if (name->size() > kind.nameSuffixLength) name->resize(name->size() - kind.nameSuffixLength);
    InsertMenuItem(menu, FromMacRoman(*name), screen.languageIDs.size());
    screen.languageIDs.push_back(id);
    if (id == screen.textID) screen.currentItem = screen.languageIDs.size();
  }
  if (!menu || screen.languageIDs.size() < 2) return DisposeMenu(menu);

  const Rect content = GetDIRect(screen.dialog, kTextContentItem);
  screen.languageMenu = menu;
  const Rect place = kPopupPlace.Offset(content.left, content.top);
  screen.languagePopup = CreatePopupButtonControl(screen.dialog, place, menu);
  SetControlValue(screen.languagePopup, screen.currentItem);
}

// The view and the popup draw themselves.
void DrawTextArea(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  DrawGrayFrame(dialog, item);
  FillRect(GetDIRect(dialog, item).Inset(1, 1), kWhiteColor);
}

ControlRef ContinueButton(const TextScreenRec& screen) {
  return GetDIControl(screen.dialog, kTextContinueButton);
}

bool MustScroll(const TextScreenRec& screen) {
  return gInstallType.optionBits.Has(KindOf(screen).mustScroll);
}

// A document that cannot be shown has no end to scroll to, and does not hold the user up.
void AdjustLicenseAcceptButton(const TextScreenRec& screen) {
  if (MustScroll(screen) && (!screen.textObject || screen.textObject->ShowsLastLine())) {
    SetControlActive(ContinueButton(screen), true);
  }
}

void ShowDocument(TextScreenRec& screen) {
  GetDisplayData(screen);
  if (MustScroll(screen) && (screen.isReadMe || !gDidAcceptLicense)) {
    SetControlActive(ContinueButton(screen), false);
  }
  AdjustLicenseAcceptButton(screen);
}

void TrackLanguagePopup(TextScreenRec& screen, const EventRecord& event) {
  if (!TrackControl(screen.languagePopup, event)) return;
  const int item = GetControlValue(screen.languagePopup);
  if (item == screen.currentItem || item < 1 || size_t(item) > screen.languageIDs.size()) return;
  screen.currentItem = item;
  screen.textID = screen.languageIDs[item - 1];
  ShowDocument(screen);
}

void TextFileMouseWheeltHandler(TextScreenRec& screen, int delta) {
  if (!screen.textObject) return;
  screen.textObject->Scroll(-kPixelsPerWheelNotch * delta);
  AdjustLicenseAcceptButton(screen);
}

void Continue(const TextScreenRec& screen) {
  if (screen.isReadMe || gDidAcceptLicense) {
    ShowNextScreen();
    return;
  }
  ShowlicenseAgreeSheet(screen.dialog, screen.textID, [] {
    gDidAcceptLicense = true;
    ShowNextScreen();
  });
}

void DisposeTextScreen(TextScreenRec& screen) {
  screen.textObject.reset();
  DisposeDialog(screen.dialog);
  DisposeMenu(screen.languageMenu);
  screen = {};
}

}  // namespace

void SetupTextDialog(TextScreen kind) {
  const PortKeeper port;
  InitCursor();
  const std::optional<ResID> textID = FirstDocumentID(kind);
  if (!textID) return;

  const DialogRef dialog =
      NewScreenDialog(kTextDialogID, {kTextBulletsItem, kTextHeadingItem, kTextCopyrightItem});
  const bool isReadMe = kind == TextScreen::kReadMe;
  (isReadMe ? gReadMeDialog : gLicenseDialog) = dialog;
  TextScreenRec& screen = ScreenOf(dialog);
  screen = {.dialog = dialog, .isReadMe = isReadMe, .textID = *textID};
  if (!gInstallType.optionBits.Has(KindOf(screen).noPopup)) BuildLanguagePM(screen);

  SetDialogDefaultItem(dialog, kTextContinueButton);
  SetDIProc(dialog, kTextContentItem, DrawTextArea);
  InstallMouseWheelHandler(dialog, [&screen](int delta) { TextFileMouseWheeltHandler(screen, delta); });
  gDidAcceptLicense = false;
  ShowDocument(screen);
}

void DisposeTextScreens() {
  DisposeTextScreen(gReadMeScreen);
  DisposeTextScreen(gLicenseScreen);
  gReadMeDialog = gLicenseDialog = nullptr;
}

void HandleTextFileItems(DialogRef dialog, int item) {
  switch (item) {
    case kTextContinueButton: Continue(ScreenOf(dialog)); break;
    case kTextBackButton: ShowPreviousScreen(); break;
    case kTextSaveButton: WriteReadMeToDisk(ScreenOf(dialog)); break;
    case kTextPrintButton: PrintTE(ScreenOf(dialog)); break;
    default: break;
  }
}

void HandleTextFileContentClick(DialogRef dialog, const EventRecord& event) {
  TextScreenRec& screen = ScreenOf(dialog);
  if (screen.languagePopup &&
      FindControl(dialog, GlobalToLocal(dialog, event.where)) == screen.languagePopup) {
    TrackLanguagePopup(screen, event);
  } else if (screen.textObject) {
    screen.textObject->Click(event);
    AdjustLicenseAcceptButton(screen);
  }
}

void HandleTextFileKeyDown(DialogRef dialog, const EventRecord& event) {
  TextScreenRec& screen = ScreenOf(dialog);
  if (PressesDefaultButton(dialog, event)) {
    Continue(screen);
  } else if (screen.textObject) {
    screen.textObject->KeyDown(event);
    AdjustLicenseAcceptButton(screen);
  }
}
