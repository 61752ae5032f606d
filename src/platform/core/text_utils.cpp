#include "platform/core/text_utils.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>

#include "platform/core/text_encoding.h"

namespace {

using ByteMap = std::array<char, 256>;

// A character whose image Mac Roman lacks stays as it is.
ByteMap MapCharacters(char16_t (*change)(char16_t)) {
  ByteMap map;
  for (size_t byte = 0; byte < map.size(); ++byte) {
    const std::string original(1, static_cast<char>(byte));
    const CFString changed(1, change(FromMacRoman(original)[0]));
    map[byte] = CFStringGetBytes(changed, kCFStringEncodingMacRoman).value_or(original)[0];
  }
  return map;
}

char16_t BaseLetter(char16_t character) {
  if (character == u'Ø') return u'O';
  if (character == u'ø') return u'o';
  UErrorCode status = U_ZERO_ERROR;
  std::array<char16_t, 4> parts = {};
  const int count =
      unorm2_getDecomposition(unorm2_getNFDInstance(&status), character, parts.data(), parts.size(), &status);
  return count > 1 && u_isalpha(character) ? parts[0] : character;
}

char Upper(char byte) {
  static const ByteMap map = MapCharacters([](char16_t c) { return static_cast<char16_t>(u_toupper(c)); });
  return map[static_cast<uint8_t>(byte)];
}

char Unmarked(char byte) {
  static const ByteMap map = MapCharacters(BaseLetter);
  return map[static_cast<uint8_t>(byte)];
}

char UpperUnmarked(char byte) { return Upper(Unmarked(byte)); }

int CompareFolded(std::string_view a, std::string_view b, char (*fold)(char)) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (const int order = static_cast<uint8_t>(fold(a[i])) - static_cast<uint8_t>(fold(b[i]))) return order;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

std::string Folded(std::string_view text, char (*fold)(char)) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), fold);
  return folded;
}

}  // namespace

bool EqualString(std::string_view a, std::string_view b, TextMatch match) {
  if (match == TextMatch::kExact || a.size() != b.size()) return a == b;
  return CompareFolded(a, b, match == TextMatch::kIgnoreCase ? Upper : UpperUnmarked) == 0;
}

int CompareString(std::string_view a, std::string_view b) {
  if (const int order = CompareFolded(a, b, UpperUnmarked)) return order;
  if (const int order = CompareFolded(a, b, Upper)) return order;
  return a.compare(b);
}

std::string UpperString(std::string_view text) { return Folded(text, Upper); }

std::string StripDiacritics(std::string_view text) { return Folded(text, Unmarked); }

std::string NumToString(int64_t number) { return std::to_string(number); }

int32_t StringToNum(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  uint32_t number = 0;
  for (const char digit : text) number = number * 10 + (digit & 0x0F);
  return static_cast<int32_t>(negative ? 0 - number : number);
}

std::string OSTypeToString(OSType code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(code >> shift);
  return text;
}

OSType StringToOSType(std::string_view text) {
  OSType code = 0;
  for (size_t i = 0; i < sizeof(code); ++i) {
    code = code << 8 | static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
  }
  return code;
}
