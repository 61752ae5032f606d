#include "archive/huffman_table.h"

#include <algorithm>
#include <bit>

#include "archive/stream_buffers.h"

namespace {

constexpr size_t kMostSymbols = 288;
constexpr int kCodeSpace = 1 << kLongestCode;

using CountByLength = std::array<uint16_t, kLongestCode + 1>;

int SpaceClaimed(const CountByLength& counts) {
  int claimed = 0;
  for (unsigned length = 1; length <= kLongestCode; ++length) {
    claimed += counts[length] << (kLongestCode - length);
  }
  return claimed;
}

// In the order of their codes, after those that have none.
std::array<uint16_t, kMostSymbols> SortSymbols(ByteSpan lengths, const CountByLength& counts) {
  CountByLength place{};
  for (unsigned length = 1; length <= kLongestCode; ++length) {
    place[length] = place[length - 1] + counts[length - 1];
  }
  std::array<uint16_t, kMostSymbols> symbols;
  for (size_t symbol = 0; symbol < lengths.size(); ++symbol) symbols[place[lengths[symbol]]++] = symbol;
  return symbols;
}

// Codes are kept as the stream presents them, first bit lowest, so counting up carries from the top down.
uint32_t NextCode(uint32_t code, unsigned length) {
  const uint32_t highestZero = std::bit_floor(code ^ ((1u << length) - 1));
  return (code & (highestZero - 1)) | highestZero;
}

// How many bits index a sub-table that begins with a code of `length`; `counts` are the codes not yet placed.
unsigned SubTableBits(const CountByLength& counts, unsigned length, unsigned rootBits) {
  unsigned bits = length - rootBits;
  for (uint32_t filled = counts[length]; filled < 1u << bits; filled = 2 * filled + counts[rootBits + bits]) {
    ++bits;
  }
  return bits;
}

}  // namespace

void BuildHuffman(ByteSpan lengths, const HuffmanEntry* meanings, unsigned rootBits, HuffmanEntry* table) {
  CountByLength counts{};
  for (const uint8_t length : lengths) ++counts[length];
  const uint32_t rootSize = 1u << rootBits;
  const int claimed = SpaceClaimed(counts);
  if (claimed == 0) {
    std::fill_n(table, rootSize, HuffmanEntry(HuffmanEntry::kInvalid, 0));
    return;
  }
  if (claimed != kCodeSpace) {
    throw StreamError{claimed > kCodeSpace ? kOversubscribedCodeErr : kIncompleteCodeErr};
  }

  const auto symbols = SortSymbols(lengths, counts);
  const uint16_t* symbol = symbols.data() + counts[0];
  uint32_t code = 0;

  // The root grows by one bit for each length. Doubling it repeats the shorter codes wherever they belong.
  for (unsigned length = 1; length <= rootBits; ++length) {
    for (; counts[length] > 0; --counts[length], code = NextCode(code, length)) {
      table[code] = meanings[*symbol++].WithCodeLength(length);
    }
    if (length < rootBits) std::copy_n(table, 1u << length, table + (1u << length));
  }

  uint32_t prefix = rootSize, subTable = rootSize, subSize = 0;
  for (unsigned length = rootBits + 1; length <= kLongestCode; ++length) {
    for (; counts[length] > 0; --counts[length], code = NextCode(code, length)) {
      if (code % rootSize != prefix) {
        const unsigned subBits = SubTableBits(counts, length, rootBits);
        prefix = code % rootSize;
        subTable += std::exchange(subSize, 1u << subBits);
        table[prefix] = HuffmanEntry(HuffmanEntry::kSubTable, subTable, subBits).WithCodeLength(rootBits);
      }
      const HuffmanEntry entry = meanings[*symbol++].WithCodeLength(length);
      for (uint32_t i = code >> rootBits; i < subSize; i += 1u << (length - rootBits)) {
        table[subTable + i] = entry;
      }
    }
  }
}
