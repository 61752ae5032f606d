/*
 * Turns the bytes given to a `DisplayText` into Unicode when the text is made, so a later change
 * of encoding leaves it alone.
 */
#include "platform/ui/ui_types.h"

#include <algorithm>

namespace {

TextEncoding gApplicationEncoding = kCFStringEncodingMacRoman;

bool IsASCII(std::string_view bytes) {
  return std::ranges::all_of(bytes, [](uint8_t byte) { return byte < 0x80; });
}

}  // namespace

CFString DisplayText::Decode(std::string_view bytes) {
  if (IsASCII(bytes)) return {bytes.begin(), bytes.end()};
  // UTF-8 goes first because it is strict: a lone 0x8E is not valid there and falls through.
  for (const TextEncoding encoding : {kCFStringEncodingUTF8, gApplicationEncoding}) {
    if (std::optional<CFString> text = CFStringCreateWithBytes(bytes, encoding)) return std::move(*text);
  }
  return FromMacRoman(bytes);
}

void SetApplicationTextEncoding(TextEncoding encoding) { gApplicationEncoding = encoding; }
TextEncoding GetApplicationTextEncoding() { return gApplicationEncoding; }
