// Look-up tables for the canonical Huffman codes of a block.
#pragma once

#include <array>

#include "platform/core/types.h"

// What a run of bits decodes to, packed into one word so that a look-up is one load.
class HuffmanEntry {
 public:
  // An entry with none of these is a length or a distance: `value()` plus the number in its extra bits.
  enum Kind : uint32_t {
    kNumber = 0,
    kLiteral = 1 << 12,
    kEndOfBlock = 1 << 13,
    kSubTable = 1 << 14,
    kInvalid = 1 << 15
  };

  HuffmanEntry() = default;
  constexpr HuffmanEntry(Kind kind, uint32_t value, uint32_t extraBits = 0)
      : word_(value << 16 | kind | extraBits) {}

  HuffmanEntry WithCodeLength(uint32_t length) const {
    HuffmanEntry entry = *this;
    entry.word_ += length << 8 | length;
    return entry;
  }

  bool Is(uint32_t kinds) const { return word_ & kinds; }
  uint32_t value() const { return word_ >> 16; }
  unsigned codeLength() const { return word_ >> 8 & 0xF; }
  unsigned totalBits() const { return word_ & 0xFF; }  // the code and its extra bits
  // `bits` begin with this entry's code.
  uint32_t NumberFrom(uint64_t bits) const {
    return value() + ((bits & ((uint64_t{1} << totalBits()) - 1)) >> codeLength());
  }

 private:
  uint32_t word_;
};

constexpr unsigned kLongestCode = 15;

// Fills `table` for the code in which symbol i has `lengths[i]` bits and means `meanings[i]`. Its first
// 2^rootBits entries are indexed by the next bits of the stream. A longer code leads from there to a
// sub-table, in the way of a number: the entry's value is the sub-table's place and its extra bits are the
// index. A code without symbols decodes everything as invalid. Throws `StreamError` for one that is not
// exactly full.
void BuildHuffman(ByteSpan lengths, const HuffmanEntry* meanings, unsigned rootBits, HuffmanEntry* table);

template <unsigned kRootBits, size_t kSymbols>
class HuffmanTable {
 public:
  using Meanings = std::array<HuffmanEntry, kSymbols>;

  HuffmanTable(ByteSpan lengths, const Meanings& meanings) {
    BuildHuffman(lengths, meanings.data(), kRootBits, entries_.data());
  }

  HuffmanEntry Root(uint64_t bits) const { return entries_[bits & ((1u << kRootBits) - 1)]; }
  HuffmanEntry Resolve(HuffmanEntry root, uint64_t bits) const {
    return root.Is(HuffmanEntry::kSubTable) ? entries_[root.NumberFrom(bits)] : root;
  }
  HuffmanEntry Find(uint64_t bits) const { return Resolve(Root(bits), bits); }

 private:
  // A sub-table that is indexed by n bits serves more than n symbols, and the largest are the most wasteful.
  static constexpr unsigned kMostSubBits = kLongestCode - kRootBits;
  std::array<HuffmanEntry, (1u << kRootBits) + ((kSymbols / (kMostSubBits + 1) + 1) << kMostSubBits)>
      entries_;
};
