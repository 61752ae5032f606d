#include "archive/stream_decoder.h"

#include <algorithm>

#include "archive/huffman_table.h"

namespace {

enum BlockType { kStoredBlock = 0, kDynamicBlock = 2 };
enum LengthSymbol { kRepeatPrevious = 16, kFewZeros = 17, kManyZeros = 18 };

constexpr size_t kLiteralSymbols = 286;
constexpr size_t kDistanceSymbols = 30;
constexpr size_t kEndOfBlockSymbol = 256;
constexpr size_t kLongestMatch = 258;
constexpr uint8_t kCodeLengthOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A block's header gives each count of codes as the amount above its least, in a field of so many bits.
struct CodeCount {
  size_t least;
  unsigned bits;
  size_t Read(StreamInput& input) const { return least + input.Take(bits); }
};
constexpr CodeCount kLiteralCodes = {kEndOfBlockSymbol + 1, 5};
constexpr CodeCount kDistanceCodes = {1, 5};
constexpr CodeCount kCodeLengthCodes = {4, 4};
constexpr unsigned kCodeLengthBits = 3;

// How many code lengths each repeat symbol stands for.
constexpr CodeCount kRepeatCounts[] = {{3, 2}, {3, 3}, {11, 7}};  // kRepeatPrevious, kFewZeros, kManyZeros

using CodeLengthTable = HuffmanTable<7, std::size(kCodeLengthOrder)>;
using LiteralTable = HuffmanTable<11, kLiteralSymbols>;
using DistanceTable = HuffmanTable<8, kDistanceSymbols>;

constexpr auto kCodeLengthMeanings = [] {
  CodeLengthTable::Meanings meanings{};
  for (uint32_t symbol = 0; symbol < meanings.size(); ++symbol) {
    meanings[symbol] = {HuffmanEntry::kLiteral, symbol};
  }
  return meanings;
}();

// Lengths begin at 3 and, after the first eight, gain an extra bit every four symbols.
constexpr auto kLiteralMeanings = [] {
  LiteralTable::Meanings meanings{};
  for (uint32_t byte = 0; byte < kEndOfBlockSymbol; ++byte) meanings[byte] = {HuffmanEntry::kLiteral, byte};
  meanings[kEndOfBlockSymbol] = {HuffmanEntry::kEndOfBlock, 0};
  for (uint32_t i = 0, base = 3; kEndOfBlockSymbol + 1 + i < kLiteralSymbols; ++i) {
    const uint32_t extraBits = i < 8 ? 0 : i / 4 - 1;
    meanings[kEndOfBlockSymbol + 1 + i] = {HuffmanEntry::kNumber, base, extraBits};
    base += 1 << extraBits;
  }
  meanings.back() = {HuffmanEntry::kNumber, kLongestMatch};
  return meanings;
}();

// Distances begin at 1 and, after the first four, gain an extra bit every two symbols.
constexpr auto kDistanceMeanings = [] {
  DistanceTable::Meanings meanings{};
  for (uint32_t i = 0, base = 1; i < kDistanceSymbols; ++i) {
    const uint32_t extraBits = i < 4 ? 0 : i / 2 - 1;
    meanings[i] = {HuffmanEntry::kNumber, base, extraBits};
    base += 1 << extraBits;
  }
  return meanings;
}();

struct BlockCodes {
  LiteralTable literals;
  DistanceTable distances;
};

struct Symbol {
  HuffmanEntry entry;
  uint32_t number;
};

// Takes input only as far as the symbol needs it: an entry found with too few bits asks for more than there
// are.
template <typename Table>
Symbol ReadSymbol(const Table& table, StreamInput& input) {
  for (;;) {
    const HuffmanEntry entry = table.Find(input.buffer.bits);
    if (entry.totalBits() > input.buffer.count) {
      input.Need(input.buffer.count + 1);
      continue;
    }
    if (entry.Is(HuffmanEntry::kInvalid)) throw StreamError{kBadSymbolErr};
    return {entry, entry.NumberFrom(input.Take(entry.totalBits()))};
  }
}

void ReadCodeLengths(const CodeLengthTable& table, StreamInput& input, MutableByteSpan lengths) {
  uint8_t previous = 0;
  while (!lengths.empty()) {
    const uint32_t symbol = ReadSymbol(table, input).number;
    size_t count = 1;
    switch (symbol) {
      case kRepeatPrevious:
      case kFewZeros:
      case kManyZeros: count = kRepeatCounts[symbol - kRepeatPrevious].Read(input); break;
      default: previous = symbol;
    }
    if (symbol == kFewZeros || symbol == kManyZeros) previous = 0;
    if (count > lengths.size()) throw StreamError{kBadCodeLengthsErr};
    std::fill_n(lengths.begin(), count, previous);
    lengths = lengths.subspan(count);
  }
}

BlockCodes ReadBlockCodes(StreamInput& input) {
  const size_t literalCount = kLiteralCodes.Read(input);
  const size_t distanceCount = kDistanceCodes.Read(input);
  const size_t codeLengthCount = kCodeLengthCodes.Read(input);
  if (literalCount > kLiteralSymbols || distanceCount > kDistanceSymbols) {
    throw StreamError{kBadCodeLengthsErr};
  }

  uint8_t codeLengthLengths[std::size(kCodeLengthOrder)] = {};
  for (size_t i = 0; i < codeLengthCount; ++i) {
    codeLengthLengths[kCodeLengthOrder[i]] = input.Take(kCodeLengthBits);
  }
  uint8_t storage[kLiteralSymbols + kDistanceSymbols];
  const MutableByteSpan lengths(storage, literalCount + distanceCount);
  ReadCodeLengths({codeLengthLengths, kCodeLengthMeanings}, input, lengths);
  return {{lengths.first(literalCount), kLiteralMeanings},
          {lengths.subspan(literalCount), kDistanceMeanings}};
}

constexpr size_t kCopyOverrun = 32;

// May write kCopyOverrun bytes past the match.
void CopyOverrunning(uint8_t* to, size_t distance, size_t length) {
  const uint8_t* from = to - distance;
  const uint8_t* const end = to + length;
  if (distance >= 16) {
    do {
      std::memcpy(to, from, 16);
      std::memcpy(to + 16, from + 16, 16);
      from += 32;
    } while ((to += 32) < end);
  } else if (distance == 1) {
    std::memset(to, *from, length);
  } else {
    // Of each eight bytes only the first `distance` are sure to be right; the next round mends the others.
    const size_t step = std::min<size_t>(distance, 8);
    for (uint64_t word; to < end; to += step, from += step) {
      std::memcpy(&word, from, sizeof word);
      std::memcpy(to, &word, sizeof word);
    }
  }
}

// Decodes for as long as both buffers have room to spare and only literals and plain matches come, which is
// nearly always. Stops in front of any other symbol.
void DecodeQuickly(const BlockCodes& codes, StreamInput& input, StreamOutput& output) {
  constexpr int kInputMargin = 3 * BitBuffer::kTopUpBytes;
  if (input.end() - input.buffer.next <= kInputMargin) return;
  const uint8_t* const inputLimit = input.end() - kInputMargin;
  const uint8_t* const area = output.area;
  const uint8_t* const outputLimit = area + StreamOutput::kFlushMark - kLongestMatch - kCopyOverrun;
  BitBuffer in = input.buffer;
  uint8_t* out = output.next;

  in.TopUp();
  HuffmanEntry entry = codes.literals.Root(in.bits);
  const auto takeLiteral = [&] {
    in.Drop(entry.totalBits());
    *out++ = entry.value();
    entry = codes.literals.Root(in.bits);
  };
  // At the top of the loop there are 56 bits: enough for three literals, or for a length and a distance.
  for (; in.next < inputLimit && out < outputLimit; in.TopUp()) {
    if (entry.Is(HuffmanEntry::kLiteral)) {
      takeLiteral();
      if (!entry.Is(HuffmanEntry::kLiteral)) continue;
      takeLiteral();
      if (entry.Is(HuffmanEntry::kLiteral)) takeLiteral();
      continue;
    }
    if (entry.Is(HuffmanEntry::kSubTable | HuffmanEntry::kEndOfBlock | HuffmanEntry::kInvalid)) [[unlikely]] {
      if (!entry.Is(HuffmanEntry::kSubTable)) break;
      entry = codes.literals.Resolve(entry, in.bits);
      continue;
    }
    const uint64_t distanceBits = in.bits >> entry.totalBits();
    const HuffmanEntry distanceEntry = codes.distances.Find(distanceBits);
    const size_t length = entry.NumberFrom(in.bits);
    const size_t distance = distanceEntry.NumberFrom(distanceBits);
    if (distance - 1 >= size_t(out - area)) break;  // an invalid entry gives 0
    in.Drop(entry.totalBits() + distanceEntry.totalBits());
    in.TopUp();
    entry = codes.literals.Root(in.bits);
    CopyOverrunning(out, distance, length);
    out += length;
  }
  input.buffer = in;
  output.next = out;
}

void DecompressCodes(const BlockCodes& codes, StreamInput& input, StreamOutput& output) {
  for (;; output.FlushIfNearlyFull()) {
    DecodeQuickly(codes, input, output);
    const auto [entry, number] = ReadSymbol(codes.literals, input);
    if (entry.Is(HuffmanEntry::kEndOfBlock)) return;
    if (entry.Is(HuffmanEntry::kLiteral)) {
      *output.next++ = number;
    } else {
      output.CopyMatch(ReadSymbol(codes.distances, input).number, number);
    }
  }
}

void CopyStoredBlock(StreamInput& input, StreamOutput& output) {
  input.AlignToWord();
  size_t length = input.Take(16);
  if (length != (input.Take(16) ^ 0xFFFF)) throw StreamError{kBadStoredLengthErr};
  while (length > 0) {
    const size_t count = std::min(length, output.room().size());
    input.TakeBytes(output.room().first(count));
    output.next += count;
    length -= count;
    if (output.room().empty()) output.FlushAll();
  }
  input.AlignToWord();
}

}  // namespace

void DecodeStream(StreamInput& input, StreamOutput& output) {
  for (bool final = false; !final;) {
    final = input.Take(1);
    switch (input.Take(2)) {
      case kStoredBlock: CopyStoredBlock(input, output); break;
      case kDynamicBlock: DecompressCodes(ReadBlockCodes(input), input, output); break;
      default: throw StreamError{kBadBlockTypeErr};
    }
  }
  output.FlushAll();
}
