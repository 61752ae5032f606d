#include "platform/core/text_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace {

constexpr char16_t kFirstNonASCII = 0x80;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// The characters from 0x80. Every file name goes through Mac Roman, so it too has a table here.
constexpr CFStringView kRoman =
    u"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü"
    u"†°¢£§•¶ß®©™´¨≠ÆØ∞±≤≥¥µ∂∑∏π∫ªºΩæø"
    u"¿¡¬√ƒ≈∆«»…\u00A0ÀÃÕŒœ–—“”‘’÷◊ÿŸ⁄€‹›\uFB01\uFB02"
    u"‡·‚„‰ÂÊÁËÈÍÎÏÌÓÔ\uF8FFÒÚÛÙıˆ˜¯˘˙˚¸˝˛ˇ";
constexpr CFStringView kCroatian =
    u"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü"
    u"†°¢£§•¶ß®Š™´¨≠ŽØ∞±≤≥∆µ∂∑∏š∫ªºΩžø"
    u"¿¡¬√ƒ≈Ć«Č…\u00A0ÀÃÕŒœĐ—“”‘’÷◊\uF8FF©⁄€‹›Æ»"
    u"–·‚„‰ÂćÁčÈÍÎÏÌÓÔđÒÚÛÙıˆ˜¯πË˚¸Êæˇ";
constexpr CFStringView kRomanian =
    u"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü"
    u"†°¢£§•¶ß®©™´¨≠ĂȘ∞±≤≥¥µ∂∑∏π∫ªºΩăș"
    u"¿¡¬√ƒ≈∆«»…\u00A0ÀÃÕŒœ–—“”‘’÷◊ÿŸ⁄€‹›Țț"
    u"‡·‚„‰ÂÊÁËÈÍÎÏÌÓÔ\uF8FFÒÚÛÙıˆ˜¯˘˙˚¸˝˛ˇ";
static_assert(kRoman.size() == 128 && kCroatian.size() == 128 && kRomanian.size() == 128);

std::optional<CFStringView> UpperHalfOf(TextEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacRoman: return kRoman;
    case kCFStringEncodingMacCroatian: return kCroatian;
    case kCFStringEncodingMacRomanian: return kRomanian;
    case kCFStringEncodingASCII: return CFStringView();
    default: return std::nullopt;
  }
}

const char* ConverterName(TextEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacJapanese: return "Shift_JIS";
    case kCFStringEncodingMacChineseTrad: return "Big5";
    case kCFStringEncodingMacKorean: return "EUC-KR";
    case kCFStringEncodingMacGreek: return "x-mac-greek";
    case kCFStringEncodingMacCyrillic:
    case kCFStringEncodingMacUkrainian: return "x-mac-cyrillic";
    case kCFStringEncodingMacThai: return "TIS-620";
    case kCFStringEncodingMacChineseSimp: return "GB2312";
    case kCFStringEncodingMacCentralEurRoman: return "x-mac-centraleurroman";
    case kCFStringEncodingMacTurkish: return "x-mac-turkish";
    case kCFStringEncodingWindowsLatin1: return "windows-1252";
    case kCFStringEncodingUTF8: return "UTF-8";
    default: return nullptr;
  }
}

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// One that stops at the first thing that it cannot convert.
Converter OpenConverter(TextEncoding encoding) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ConverterName(encoding);
  Converter converter(name ? ucnv_open(name, &status) : nullptr, ucnv_close);
  if (converter) {
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  return converter;
}

std::optional<CFString> DecodeByTable(std::string_view bytes, CFStringView upperHalf) {
  CFString text;
  text.reserve(bytes.size());
  for (const uint8_t byte : bytes) {
    if (byte >= kFirstNonASCII + upperHalf.size()) return std::nullopt;
    text += byte < kFirstNonASCII ? char16_t{byte} : upperHalf[byte - kFirstNonASCII];
  }
  return text;
}

std::optional<std::string> EncodeByTable(CFStringView text, CFStringView upperHalf) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t unit : text) {
    const size_t index = unit < kFirstNonASCII ? 0 : upperHalf.find(unit);
    if (index == CFStringView::npos) return std::nullopt;
    bytes += static_cast<char>(unit < kFirstNonASCII ? unit : kFirstNonASCII + index);
  }
  return bytes;
}

bool IsASCII(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte < kFirstNonASCII; });
}

}  // namespace

std::optional<CFString> CFStringCreateWithBytes(std::string_view bytes, TextEncoding encoding) {
  if (const auto upperHalf = UpperHalfOf(encoding)) return DecodeByTable(bytes, *upperHalf);
  if (encoding == kCFStringEncodingUTF8 && IsASCII(bytes)) return CFString(bytes.begin(), bytes.end());
  const Converter converter = OpenConverter(encoding);
  if (!converter) return std::nullopt;
  CFString text(2 * bytes.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int length =
      ucnv_toUChars(converter.get(), text.data(), text.size(), bytes.data(), bytes.size(), &status);
  if (U_FAILURE(status)) return std::nullopt;
  text.resize(length);
  return text;
}

std::optional<std::string> CFStringGetBytes(CFStringView text, TextEncoding encoding) {
  if (const auto upperHalf = UpperHalfOf(encoding)) return EncodeByTable(text, *upperHalf);
  const Converter converter = OpenConverter(encoding);
  if (!converter) return std::nullopt;
  std::string bytes(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter.get())), '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int length =
      ucnv_fromUChars(converter.get(), bytes.data(), bytes.size(), text.data(), text.size(), &status);
  if (U_FAILURE(status)) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

std::string CFStringGetBytesLossy(CFStringView text, TextEncoding encoding) {
  if (std::optional<std::string> whole = CFStringGetBytes(text, encoding)) return *whole;
  std::string bytes;
  while (!text.empty()) {
    const size_t units = text.size() > 1 && U16_IS_LEAD(text[0]) && U16_IS_TRAIL(text[1]) ? 2 : 1;
    bytes += CFStringGetBytes(text.substr(0, units), encoding).value_or("?");
    text.remove_prefix(units);
  }
  return bytes;
}

CFString FromUTF8(std::string_view bytes) {
  CFString text(bytes.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(text.data(), text.size(), &length, bytes.data(), bytes.size(), kReplacementCharacter,
                       nullptr, &status);
  text.resize(length);
  return text;
}

std::string ToUTF8(CFStringView text) {
  constexpr size_t kMostBytesPerUnit = 3;
  std::string bytes(kMostBytesPerUnit * text.size(), '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(bytes.data(), bytes.size(), &length, text.data(), text.size(), kReplacementCharacter,
                     nullptr, &status);
  bytes.resize(length);
  return bytes;
}

CFString FromMacRoman(std::string_view bytes) { return *DecodeByTable(bytes, kRoman); }

std::string ToMacRoman(CFStringView text) { return CFStringGetBytesLossy(text, kCFStringEncodingMacRoman); }

std::string MacRomanToUTF8(std::string_view bytes) {
  return IsASCII(bytes) ? std::string(bytes) : ToUTF8(FromMacRoman(bytes));
}

std::string UTF8ToMacRoman(std::string_view bytes) {
  return IsASCII(bytes) ? std::string(bytes) : ToMacRoman(FromUTF8(bytes));
}
