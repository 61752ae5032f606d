#include "registration/form_encoding.h"

#include <algorithm>

#include "common/messages.h"
#include "common/number_text.h"

namespace {

// What the relay takes for each Mac Roman byte from kFirstConverted on; 0 where it has no byte of its own.
// This is Windows-1252 but for B6, D0, D1 and D4.
constexpr uint8_t kFirstConverted = 0x80;
// clang-format off
constexpr uint8_t kPostBytes[] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0,    0xC6, 0xD8,
    0,    0xB1, 0,    0,    0xA5, 0xB5, 0xF0, 0,    0,    0,    0,    0,    0,    0,    0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0,    0x83, 0,    0,    0xAB, 0xBB, 0x85, 0,    0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0xAD, 0xAF, 0x93, 0x94, 0x92, 0,    0xF7,
};
// clang-format on

std::optional<char> ConvertForPost(uint8_t c) {
  const size_t index = c - size_t{kFirstConverted};
  if (index >= std::size(kPostBytes) || kPostBytes[index] == 0) return std::nullopt;
  return kPostBytes[index];
}

bool IsValidChar(uint8_t c) { return c >= ' ' && c <= '~'; }

std::string Escaped(uint8_t c) { return "%" + ByteToHexStr(c).str(); }

// The characters that a form decoder would take for its own syntax. Left as they are, in any field, the
// relay would read other fields or other text than the user and the maker wrote.
std::string EscapeReserved(std::string_view text) {
  std::string escaped;
  for (const char c : text) escaped += c == '&' || c == '%' || c == '+' ? Escaped(c) : std::string(1, c);
  return escaped;
}

std::string ReplaceSpacesWithPlus(std::string text) {
  std::ranges::replace(text, ' ', '+');
  return text;
}

std::string POSTEncode(std::string_view text) {
  std::string encoded;
  for (const char c : EscapeReserved(text)) {
    const std::optional<char> sent = IsValidChar(c) ? c : ConvertForPost(c);
    encoded += sent ? std::string(1, *sent) : Escaped(c);
  }
  return ReplaceSpacesWithPlus(encoded);
}

std::string BuildMessage(std::span<const FormLine> lines) {
  const std::string separator = GetMessage(msg::kFieldSeparator).str();
  std::string message;
  for (const FormLine& line : lines) message += "\r\n" + line.label + separator + line.value;
  return POSTEncode(message);
}

}  // namespace

std::string BuildRegistrationBody(const RegDestRec& destination, std::span<const FormLine> lines) {
  const Str255 subject =
      destination.mailSubject.empty() ? GetMessage(msg::kRegistrationSubject) : destination.mailSubject;
  std::string body =
      "from=" + EscapeReserved(destination.mailFrom) + "&to=" + EscapeReserved(destination.mailTo);
  if (!subject.empty()) body += "&subject=" + ReplaceSpacesWithPlus(EscapeReserved(subject));
  return body + "&message=" + BuildMessage(lines);
}
