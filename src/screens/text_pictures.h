// The pictures of a rich-text package, which lie beside its text as files. The text view is given the text
// with a marker, the file's name in square brackets, in the place of each.
#pragma once

#include "platform/media/text_view.h"

struct MarkedText {
  std::string text;
  std::vector<CFString> pictureNames;  // in the order of their markers
};

// From a picture's group that is malformed on, the text stays as it is.
MarkedText ReplaceNSPictureWithPicture(std::string_view richText);

// The marker of a picture that is missing or damaged stays in view. False when there are pictures and the
// view holds no text at all: the document is then not shown.
bool PutPicturesBack(TXNObject& view, const std::vector<CFString>& pictureNames, FolderID package);
