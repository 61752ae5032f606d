// Field types for records with a fixed layout: big-endian, unaligned and without padding on every host.
#pragma once

#include <array>
#include <type_traits>

#include "platform/core/types.h"

// An integer or enumeration that reads and assigns like a `T`.
template <typename T>
class BigEndian {
 public:
  constexpr BigEndian() = default;
  constexpr BigEndian(T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
      bytes_[i] = static_cast<uint64_t>(value) >> 8 * (sizeof(T) - 1 - i);
  }

  constexpr T value() const {
    uint64_t bits = 0;
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i) bits = bits << 8 | bytes_[i];
    return static_cast<T>(bits);
  }
  constexpr operator T() const { return value(); }

  constexpr BigEndian& operator+=(T other) { return *this = T(value() + other); }
  constexpr BigEndian& operator-=(T other) { return *this = T(value() - other); }
  constexpr BigEndian& operator|=(T other) { return *this = T(value() | other); }
  constexpr BigEndian& operator&=(T other) { return *this = T(value() & other); }

 private:
  uint8_t bytes_[sizeof(T)] = {};
};

using BeI16 = BigEndian<int16_t>;
using BeU16 = BigEndian<uint16_t>;
using BeI32 = BigEndian<int32_t>;
using BeU32 = BigEndian<uint32_t>;
using BeOSType = BigEndian<OSType>;

// Flag bits, numbered from the most significant bit of the first byte. `Bit` is an enumeration that names
// them, or `int` for a mask over a list. A bit outside the field reads as clear and cannot be set.
template <size_t kBytes, typename Bit = int>
struct BitField {
  constexpr bool Has(Bit bit) const {
    const auto n = static_cast<size_t>(bit);
    return n / 8 < kBytes && (bytes[n / 8] & 0x80 >> n % 8) != 0;
  }
  constexpr void Set(Bit bit, bool on = true) {
    const auto n = static_cast<size_t>(bit);
    if (n / 8 >= kBytes) return;
    bytes[n / 8] = on ? bytes[n / 8] | 0x80 >> n % 8 : bytes[n / 8] & ~(0x80 >> n % 8);
  }
  constexpr void Clear(Bit bit) { Set(bit, false); }
  constexpr bool Any() const { return *this != BitField{}; }
  constexpr bool Intersects(const BitField& other) const {
    for (size_t i = 0; i < kBytes; ++i) {
      if (bytes[i] & other.bytes[i]) return true;
    }
    return false;
  }
  constexpr bool operator==(const BitField&) const = default;

  std::array<uint8_t, kBytes> bytes = {};
};

// A record built only of such fields. Its bytes in memory are its bytes on disk.
template <typename T>
concept FixedLayout = std::is_trivially_copyable_v<T> && alignof(T) == 1;

template <FixedLayout T>
ByteSpan BytesOf(const T& record) {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof(T)};
}
template <FixedLayout T>
MutableByteSpan MutableBytesOf(T& record) {
  return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}
