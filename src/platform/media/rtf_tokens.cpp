/*
 * Cuts RTF bytes into tokens and turns text bytes into UTF-16. NextRtfToken consumes the caller's
 * view from the front and hands what follows a backslash to Control, so repeated calls walk the
 * input until a kEnd token. A token's word is a view into that input or a literal, so the input's
 * buffer must outlive it. Text bytes come out one at a time and undecoded; DecodeCodePage converts
 * a run of them.
 */
#include "platform/media/rtf_tokens.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <charconv>

#include "platform/core/text_encoding.h"

namespace host {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view Take(std::string_view& input, size_t count) {
  const std::string_view taken = input.substr(0, count);
  input.remove_prefix(taken.size());
  return taken;
}

// One that is too large counts as 0.
std::optional<int> TakeNumber(std::string_view& input) {
  int number = 0;
  // On overflow from_chars leaves `number` at 0 but still moves past the digits, so they do not
  // turn up as text. Without a digit it stays at the start, and nothing is taken, not even a lone
  // minus.
  const char* end = std::from_chars(input.data(), input.data() + input.size(), number).ptr;
  if (Take(input, end - input.data()).empty()) return std::nullopt;
  return number;
}

RtfToken ControlSymbol(std::string_view& input) {
  const std::string_view symbol = Take(input, 1);
  if (symbol == "\\" || symbol == "{" || symbol == "}") return {.kind = RtfToken::kByte, .byte = symbol[0]};
  // Of an escaped CR LF this takes the CR, and NextRtfToken then skips the LF, so the pair makes
  // one paragraph break.
  if (symbol == "\n" || symbol == "\r") return {RtfToken::kControl, "par"};
  if (symbol != "'") return {RtfToken::kControl, symbol};

  const std::string_view digits = Take(input, 2);
  // Stays when no hex digit follows; \'e9 gives 0xE9.
  uint8_t byte = '?';
  std::from_chars(digits.data(), digits.data() + digits.size(), byte, 16);
  return {.kind = RtfToken::kByte, .byte = char(byte)};
}

RtfToken Control(std::string_view& input) {
  const std::string_view word =
      Take(input, std::find_if_not(input.begin(), input.end(), IsLetter) - input.begin());
  if (word.empty()) return ControlSymbol(input);
  const std::optional<int> parameter = TakeNumber(input);
  if (input.starts_with(' ')) input.remove_prefix(1);
  // Raw bytes follow \bin and may look like braces or backslashes. A negative count would become a
  // huge size_t and swallow the rest of the input.
  if (word == "bin") Take(input, std::max(parameter.value_or(0), 0));
  return {RtfToken::kControl, word, parameter};
}

// A symbol font has no letters to decode. What documents use one for is the bullets of their lists.
CFString DecodeSymbols(std::string_view bytes) {
  CFString text;
  for (const char byte : bytes) text += byte & 0x80 ? u'\u2022' : char16_t(byte);
  return text;
}

std::optional<CFString> DecodeWindows(std::string_view bytes, int codePage) {
  constexpr int kUTF8CodePage = 65001;
  const std::string name = codePage == kUTF8CodePage ? "UTF-8" : "cp" + std::to_string(codePage);
  UErrorCode status = U_ZERO_ERROR;
  const icu::LocalUConverterPointer converter(ucnv_open(name.c_str(), &status));
  CFString text(2 * bytes.size(), 0);
  const int length =
      ucnv_toUChars(converter.getAlias(), text.data(), text.size(), bytes.data(), bytes.size(), &status);
  // One check covers both calls: ICU does nothing when handed a status that has already failed.
  if (U_FAILURE(status)) return std::nullopt;
  text.resize(length);
  return text;
}

}  // namespace

RtfToken NextRtfToken(std::string_view& input) {
  while (!input.empty()) {
    switch (const char c = Take(input, 1)[0]) {
      case '{': return {RtfToken::kOpenGroup};
      case '}': return {RtfToken::kCloseGroup};
      case '\\': return Control(input);
      case '\r':
      case '\n':
      case '\0': break;
      default: return {.kind = RtfToken::kByte, .byte = c};
    }
  }
  return {};
}

int CodePageOfCharset(int charset) {
  // A Mac code page is 10000 plus the number of its text encoding.
  constexpr std::pair<int, int> kCodePages[] = {
      {0, 1252},   {2, kSymbolCodePage}, {77, 10000}, {78, 10001}, {79, 10003}, {80, 10025}, {81, 10002},
      {85, 10006}, {86, 10035},          {87, 10021}, {88, 10029}, {89, 10007}, {128, 932},  {129, 949},
      {134, 936},  {136, 950},           {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
      {186, 1257}, {204, 1251},          {222, 874},  {238, 1250}};
  for (const auto& [number, codePage] : kCodePages) {
    if (number == charset) return codePage;
  }
  return 0;
}

// Pass whole runs: in a code page such as 932 a character can take two bytes, which mean nothing
// apart. Pure ASCII is widened as it is, whatever the code page.
CFString DecodeCodePage(std::string_view bytes, int codePage) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
    return {bytes.begin(), bytes.end()};
  }
  if (codePage == kSymbolCodePage) return DecodeSymbols(bytes);
  const bool isMac = codePage >= kMacRomanCodePage && codePage < kMacRomanCodePage + 256;
  std::optional<CFString> text =
      isMac ? CFStringCreateWithBytes(bytes, codePage - kMacRomanCodePage) : DecodeWindows(bytes, codePage);
  return text ? *text : DecodeWindows(bytes, kWindowsLatinCodePage).value_or(CFString());
}

}  // namespace host
