#include "archive/substitution.h"

namespace {

constexpr bool IsReversible() {
  for (size_t b = 0; b < gDecryptTable.size(); ++b) {
    if (gDecryptTable[kEncryptTable[b]] != b) return false;
  }
  return true;
}
static_assert(IsReversible(), "the substitution table must hold every byte value once");

constexpr uint8_t kOffset = gDecryptTable[0];
constexpr uint8_t kFactor = gDecryptTable[1] - kOffset;
constexpr uint8_t OnLine(uint8_t b) { return kFactor * b + kOffset; }

// The compiler can do arithmetic on many bytes at once, but look-ups only one by one.
constexpr bool kTableIsLinear = [] {
  for (size_t b = 0; b < gDecryptTable.size(); ++b) {
    if (gDecryptTable[b] != OnLine(b)) return false;
  }
  return true;
}();

uint8_t Substitute(uint8_t b) { return kTableIsLinear ? OnLine(b) : gDecryptTable[b]; }

}  // namespace

void DecryptData(MutableByteSpan data) {
  constexpr size_t kRun = 64;
  uint8_t* next = data.data();
  for (size_t runs = data.size() / kRun; runs > 0; --runs, next += kRun) {
    for (size_t i = 0; i < kRun; ++i) next[i] = Substitute(next[i]);
  }
  for (uint8_t& b : data.last(data.size() % kRun)) b = Substitute(b);
}
