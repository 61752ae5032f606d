#include "common/unicode_text.h"

#include <algorithm>

#include "platform/files/names.h"

TextEncoding gEncoding = CFStringGetSystemEncoding();

CFString MyCFStringCreateWithPascalString(std::string_view text, TryFirst first) {
  std::optional<CFString> converted;
  if (first == TryFirst::kUTF8) converted = CFStringCreateWithBytes(text, kCFStringEncodingUTF8);
  if (!converted) converted = CFStringCreateWithBytes(text, gEncoding);
  static_assert(CFStringGetSystemEncoding() == kCFStringEncodingMacRoman);
  return converted ? *std::move(converted) : FromMacRoman(text);
}

void MyCFStringAppendPascalString(CFString& target, std::string_view text, TryFirst first) {
  target += MyCFStringCreateWithPascalString(text, first);
}

void MyCFStringInsertPascalString(CFString& target, size_t index, std::string_view text, TryFirst first) {
  target.insert(std::min(index, target.size()), MyCFStringCreateWithPascalString(text, first));
}

std::string ToUTF8Within(CFStringView text, size_t maxBytes) {
  constexpr uint8_t kKindMask = 0xC0, kContinuation = 0x80;
  std::string bytes = ToUTF8(text);
  size_t length = std::min(bytes.size(), maxBytes);
  while ((bytes[length] & kKindMask) == kContinuation) --length;
  bytes.resize(length);
  return bytes;
}

Str255 ToUTF8Str255(CFStringView text) { return ToUTF8Within(text, Str255::capacity()); }

std::optional<CFString> CFStringCreateNameFromFSSpec(const FSSpec& item) {
  const Result<CFString> name = FSGetUnicodeName(item);
  return name ? std::optional(*name) : std::nullopt;
}

TextEncoding EncodingOfLanguage(int language) {
  constexpr std::pair<int, TextEncoding> kEncodings[] = {
      {11, kCFStringEncodingMacJapanese},        {14, kCFStringEncodingMacGreek},
      {17, kCFStringEncodingMacTurkish},         {18, kCFStringEncodingMacCroatian},
      {19, kCFStringEncodingMacChineseTrad},     {22, kCFStringEncodingMacThai},
      {23, kCFStringEncodingMacKorean},          {25, kCFStringEncodingMacCentralEurRoman},  // Polish
      {26, kCFStringEncodingMacCentralEurRoman},                                             // Hungarian
      {32, kCFStringEncodingMacCyrillic},                                                    // Russian
      {33, kCFStringEncodingMacChineseSimp},     {37, kCFStringEncodingMacRomanian},
      {38, kCFStringEncodingMacCentralEurRoman},  // Czech
      {39, kCFStringEncodingMacCentralEurRoman},  // Slovak
      {40, kCFStringEncodingMacCroatian},         // Slovenian
      {44, kCFStringEncodingMacCyrillic},         // Bulgarian
      {45, kCFStringEncodingMacUkrainian}};
  for (const auto& [number, encoding] : kEncodings) {
    if (number == language) return encoding;
  }
  return kCFStringEncodingMacRoman;
}
