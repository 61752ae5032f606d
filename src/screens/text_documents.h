// Finds a ReadMe or licence document in the bundle, and loads it into its screen's text view: plain or rich
// text, a package of rich text and pictures, or PDF.
#pragma once

#include "platform/media/text_view.h"
#include "platform/ui/dialogs.h"

// A rich-text package is a folder with this file, and the pictures that it names.
constexpr std::string_view kPackageTextName = "TXT.rtf";

struct TextScreenRec {
  DialogRef dialog = nullptr;
  bool isReadMe = false;
  ResID textID = 0;                // the 'TEXT' resource that names the folder of the document
  std::vector<ResID> languageIDs;  // the one behind each item of the popup
  int currentItem = 1;
  MenuRef languageMenu = nullptr;  // both null with fewer than two languages
  ControlRef languagePopup = nullptr;
  std::optional<TXNObject> textObject;
  std::optional<FSSpec> documentSpec;  // the file or package, also when it could not be loaded
};

// The content item with that margin at its sides, less the room for the language popup.
Rect GetTextArea(const TextScreenRec& screen, int sideMargin);

// Replaces `textObject` and `documentSpec` by those of `textID`. False, and no view, when there is no such
// document or it is damaged; `documentSpec` then stays as it was when there is none.
bool GetDisplayData(TextScreenRec& screen);
