#include "archive/crc.h"

#include <array>

uint32_t gCRC = 0;

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;
constexpr uint32_t kInitialRegister = 0xFFFFFFFF;
constexpr size_t kStride = 16;

uint32_t gRegister = kInitialRegister;

// Entry [n][b] is what byte b adds to the register when n more bytes follow it. The look-ups for a whole
// stride then do not wait for one another.
constexpr auto gCrcTable = [] {
  std::array<std::array<uint32_t, 256>, kStride> tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t value = byte;
    for (auto& table : tables) {
      for (int bit = 0; bit < 8; ++bit) value = value >> 1 ^ (value & 1 ? kPolynomial : 0);
      table[byte] = value;
    }
  }
  return tables;
}();

}  // namespace

uint32_t RestartCRC() {
  gRegister = kInitialRegister;
  return 0;
}

uint32_t UpdateCRC(ByteSpan data) {
  uint32_t state = gRegister;
  for (; data.size() >= kStride; data = data.subspan(kStride)) {
    // Only the first four bytes meet the register, so they come last.
    uint32_t next = 0;
#pragma GCC unroll 12
    for (size_t i = sizeof state; i < kStride; ++i) next ^= gCrcTable[kStride - 1 - i][data[i]];
    state ^= data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
#pragma GCC unroll 4
    for (size_t i = 0; i < sizeof state; ++i) next ^= gCrcTable[kStride - 1 - i][state >> 8 * i & 0xFF];
    state = next;
  }
  for (const uint8_t byte : data) state = gCrcTable[0][(state ^ byte) & 0xFF] ^ state >> 8;
  gRegister = state;
  return ~state;
}
