// Unicode text to and from bytes.
#pragma once

#include <optional>

#include "platform/core/types.h"

using TextEncoding = uint32_t;  // below 256, a script's number, or that of a variant of one

constexpr TextEncoding kCFStringEncodingMacRoman = 0;
constexpr TextEncoding kCFStringEncodingMacJapanese = 1;
constexpr TextEncoding kCFStringEncodingMacChineseTrad = 2;
constexpr TextEncoding kCFStringEncodingMacKorean = 3;
constexpr TextEncoding kCFStringEncodingMacGreek = 6;
constexpr TextEncoding kCFStringEncodingMacCyrillic = 7;
constexpr TextEncoding kCFStringEncodingMacThai = 21;
constexpr TextEncoding kCFStringEncodingMacChineseSimp = 25;
constexpr TextEncoding kCFStringEncodingMacCentralEurRoman = 29;
constexpr TextEncoding kCFStringEncodingMacTurkish = 35;
constexpr TextEncoding kCFStringEncodingMacCroatian = 36;
constexpr TextEncoding kCFStringEncodingMacRomanian = 38;
constexpr TextEncoding kCFStringEncodingMacUkrainian = 152;
constexpr TextEncoding kCFStringEncodingWindowsLatin1 = 0x0500;
constexpr TextEncoding kCFStringEncodingASCII = 0x0600;
constexpr TextEncoding kCFStringEncodingUTF8 = 0x08000100;

// Also the encoding of the names in an `FSSpec`.
constexpr TextEncoding CFStringGetSystemEncoding() { return kCFStringEncodingMacRoman; }

// Nothing when the bytes are not valid in that encoding, or the host does not know it.
std::optional<CFString> CFStringCreateWithBytes(std::string_view bytes, TextEncoding encoding);

// Nothing when the encoding lacks one of the characters.
std::optional<std::string> CFStringGetBytes(CFStringView text, TextEncoding encoding);
// With "?" for each character that it lacks.
std::string CFStringGetBytesLossy(CFStringView text, TextEncoding encoding);

// These cannot fail: what is malformed becomes U+FFFD, and what Mac Roman lacks becomes "?".
CFString FromUTF8(std::string_view bytes);
std::string ToUTF8(CFStringView text);
CFString FromMacRoman(std::string_view bytes);
std::string ToMacRoman(CFStringView text);
std::string MacRomanToUTF8(std::string_view bytes);
std::string UTF8ToMacRoman(std::string_view bytes);
