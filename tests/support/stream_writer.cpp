/*
 * Packs bits into bytes, lowest first, and takes compressed blocks from zlib: its output is cut at
 * the bounds that a trial inflate finds, checked for the kind of block, and copied behind whatever
 * was written before. `Finish` comes last; it pads to 16 bits and swaps the bytes of each pair in
 * a copy, so `bytes_` itself stays in decoding order.
 */
#include "support/stream_writer.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

namespace {

constexpr int kNoWrapper = -MAX_WBITS;
constexpr int kDynamicBlock = 2;
constexpr size_t kLongestStoredBlock = 0xFFFF;

// What zlib reports in `data_type`.
constexpr int kUnusedBitsMask = 63;
constexpr int kInLastBlock = 64;
constexpr int kBetweenBlocks = 128;

int BitAt(ByteSpan bytes, size_t position) { return bytes[position / 8] >> position % 8 & 1; }

// The bit at which each block begins, and then the one behind the last block.
std::vector<size_t> BlockBounds(ByteSpan deflated) {
  Bytes discarded(1 << 16);
  z_stream stream{.next_in = deflated.data(), .avail_in = uInt(deflated.size())};
  inflateInit2(&stream, kNoWrapper);
  std::vector<size_t> bounds = {0};
  for (bool last = false; !last;) {
    stream.next_out = discarded.data();
    stream.avail_out = discarded.size();
    inflate(&stream, Z_BLOCK);
    // The call also returns when the buffer is full, in the middle of a block.
    if (!(stream.data_type & kBetweenBlocks)) continue;
    // With 10 bytes taken in and 3 bits of the last unused, the next block begins at bit 77.
    bounds.push_back(8 * stream.total_in - (stream.data_type & kUnusedBitsMask));
    last = stream.data_type & kInLastBlock;
  }
  inflateEnd(&stream);
  return bounds;
}

}  // namespace

StreamWriter& StreamWriter::Bits(uint32_t value, int count) {
  pending_ |= (value & ((uint64_t{1} << count) - 1)) << pendingCount_;
  for (pendingCount_ += count; pendingCount_ >= 8; pendingCount_ -= 8, pending_ >>= 8)
    bytes_.push_back(pending_);
  return *this;
}

// The unsigned negation gives the distance to the next multiple of 16: after 3 bits it adds 13,
// after 16 none.
void StreamWriter::AlignToWord() { Bits(0, -(8 * bytes_.size() + pendingCount_) % 16); }

StreamWriter& StreamWriter::Stored(ByteSpan data, bool final) {
  // One value holds the final bit and the two zero bits that mean a stored block.
  Bits(final, 3).AlignToWord();
  Bits(data.size(), 16).Bits(~data.size(), 16);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  AlignToWord();
  return *this;
}

bool StreamWriter::TryDynamicBlocks(ByteSpan data, bool final) {
  Bytes deflated = Deflate(data);
  std::vector<size_t> starts = BlockBounds(deflated);
  const size_t end = starts.back();
  starts.pop_back();
  for (const size_t start : starts) {
    // Nothing has been written yet, so after a false the caller can encode the same data another
    // way.
    if (BitAt(deflated, start + 1) + 2 * BitAt(deflated, start + 2) != kDynamicBlock) return false;
  }
  // `deflate` marked its last block as final, so flipping the bit clears it.
  if (!final) deflated[starts.back() / 8] ^= 1 << starts.back() % 8;
  // An end at bit 77 gives nine whole bytes and 5 bits; the padding behind them is left out, as
  // another block may follow.
  for (size_t bit = 0; bit < end; bit += 8) Bits(deflated[bit / 8], std::min<size_t>(8, end - bit));
  return true;
}

StreamWriter& StreamWriter::Compressed(ByteSpan data, bool final) {
  if (TryDynamicBlocks(data, final)) return *this;
  // Empty data passes through once too, and so gets a block that can carry `final`. 100,000 bytes
  // become pieces of 65,535 and 34,465, with `final` on the second.
  do {
    const ByteSpan piece = data.first(std::min(data.size(), kLongestStoredBlock));
    data = data.subspan(piece.size());
    if (!TryDynamicBlocks(piece, final && data.empty())) Stored(piece, final && data.empty());
  } while (!data.empty());
  return *this;
}

Bytes StreamWriter::Finish() {
  AlignToWord();
  Bytes words = bytes_;
  for (uint8_t* word = words.data(); word != words.data() + words.size(); word += 2)
    std::swap(word[0], word[1]);
  return words;
}

Bytes CompressStream(ByteSpan data) { return StreamWriter().Compressed(data, true).Finish(); }

Bytes Deflate(ByteSpan data) {
  constexpr int kDefaultMemoryLevel = 8;
  z_stream stream{.next_in = data.data(), .avail_in = uInt(data.size())};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kNoWrapper, kDefaultMemoryLevel,
               Z_DEFAULT_STRATEGY);
  Bytes deflated(deflateBound(&stream, data.size()));
  stream.next_out = deflated.data();
  stream.avail_out = deflated.size();
  deflate(&stream, Z_FINISH);
  deflated.resize(stream.total_out);
  deflateEnd(&stream);
  return deflated;
}
