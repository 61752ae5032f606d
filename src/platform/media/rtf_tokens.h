// The smallest parts of a Rich Text Format file, and the encodings of its text.
#pragma once

#include <optional>

#include "platform/core/types.h"

namespace host {

struct RtfToken {
  enum Kind { kEnd, kOpenGroup, kCloseGroup, kControl, kByte };

  Kind kind = kEnd;
  std::string_view word;  // of a control: its letters, or its one other character
  std::optional<int> parameter;
  char byte = 0;  // of text, whether it was written plainly or as an escape
};

// Takes the next token from the front of `input`. Line ends and binary data are passed over.
RtfToken NextRtfToken(std::string_view& input);

constexpr int kWindowsLatinCodePage = 1252;
constexpr int kMacRomanCodePage = 10000;
constexpr int kSymbolCodePage = 42;

// For the number in a font's \fcharset; 0 when the document's code page holds.
int CodePageOfCharset(int charset);

// A code page that the host does not know is taken for Windows Latin.
CFString DecodeCodePage(std::string_view bytes, int codePage);

}  // namespace host
