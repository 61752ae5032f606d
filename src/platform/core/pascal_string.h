// Length-prefixed strings: a length byte, then the bytes, in a field of fixed size.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "platform/core/types.h"

// Converts to and from `std::string_view`, which is how functions take their texts. A text that is too long
// is cut to the field, and a length byte that came from outside is never believed beyond it.
template <size_t kCapacity>
class PascalString {
 public:
  static_assert(kCapacity <= 255);
  static constexpr size_t capacity() { return kCapacity; }

  constexpr PascalString() = default;
  template <std::convertible_to<std::string_view> Text>
  constexpr PascalString(const Text& text) {
    const std::string_view source = text;
    length_ = source.copy(bytes_, kCapacity);
  }

  constexpr size_t size() const { return length_ < kCapacity ? length_ : kCapacity; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr void clear() { length_ = 0; }
  constexpr const char* begin() const { return bytes_; }
  constexpr const char* end() const { return bytes_ + size(); }
  constexpr char operator[](size_t index) const { return bytes_[index]; }  // from 0

  constexpr std::string_view view() const { return {bytes_, size()}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  constexpr bool operator==(std::string_view other) const { return view() == other; }
  template <size_t kOther>
  constexpr bool operator==(const PascalString<kOther>& other) const {
    return view() == other.view();
  }

 private:
  uint8_t length_ = 0;
  char bytes_[kCapacity] = {};
};

using Str31 = PascalString<31>;
using Str63 = PascalString<63>;
using Str255 = PascalString<255>;
