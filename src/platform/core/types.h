// The small types that every other header is written in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using OSErr = int16_t;    // 0 is success; see errors.h
using OSType = uint32_t;  // four characters, the first in the high byte
using ResID = int16_t;
using MacDate = uint32_t;  // seconds since 1904-01-01, local time
using Ticks = uint32_t;    // sixtieths of a second

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

// Unicode text. A `std::string` or a length-prefixed string holds bytes, whose encoding its user must know.
using CFString = std::u16string;
using CFStringView = std::u16string_view;

// "TEXT"_os
consteval OSType operator""_os(const char* code, size_t length) {
  if (length != 4) throw "a type code has four characters";
  return OSType{uint8_t(code[0])} << 24 | uint8_t(code[1]) << 16 | uint8_t(code[2]) << 8 | uint8_t(code[3]);
}

inline ByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(ByteSpan bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline Bytes ToBytes(ByteSpan bytes) { return {bytes.begin(), bytes.end()}; }
inline Bytes ToBytes(std::string_view text) { return {text.begin(), text.end()}; }
