// The ReadMe and licence screens, which show a document in a choice of languages.
#pragma once

#include "platform/ui/dialogs.h"

enum TextScreenItem {
  kTextContinueButton = 1,
  kTextBackButton = 2,
  kTextSaveButton = 3,
  kTextPrintButton = 4,
  kTextContentItem = 5,
  kTextBulletsItem = 6,
  kTextHeadingItem = 7,
  kTextCopyrightItem = 8,
};

// Each is the ID of the first of the 'TEXT' resources that may name the screen's documents. That one serves
// any language, and the others one each, in the order of their numbers.
enum class TextScreen : ResID { kReadMe = 500, kLicense = 600 };
constexpr int kDocumentsPerScreen = 100;

extern DialogRef gReadMeDialog;
extern DialogRef gLicenseDialog;

inline bool IsTextScreen(DialogRef dialog) { return dialog == gReadMeDialog || dialog == gLicenseDialog; }

// The screen's global stays null when the product has no such document.
void SetupTextDialog(TextScreen kind);
// Both dialogs, with their documents.
void DisposeTextScreens();

void HandleTextFileItems(DialogRef dialog, int item);
void HandleTextFileContentClick(DialogRef dialog, const EventRecord& event);
void HandleTextFileKeyDown(DialogRef dialog, const EventRecord& event);
