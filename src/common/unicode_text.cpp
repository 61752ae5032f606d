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

std::optional<CFString> CFStringCreateNameFromFSSpec(const FSSpec& item) {
  const Result<CFString> name = FSGetUnicodeName(item);
  return name ? std::optional(*name) : std::nullopt;
}

Str255 FSSpecToStringPorC(const FSSpec& item) {
  const Result<std::string> path = FSRefMakePath(item);
  return path && path->size() <= Str255::capacity() ? Str255(*path) : Str255();
}
