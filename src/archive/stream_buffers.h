// The two ends of the decompressor: the bits that come in and the window that goes out.
#pragma once

#include <bit>
#include <cstring>

#include "archive/decompressor.h"

// Unwinds the decoder to its entry point.
struct StreamError {
  OSErr error;
};

// Bits that were taken from the input but not yet used; the next is the lowest. It is a small value so that
// the decoder's inner loop can keep a copy in registers.
struct BitBuffer {
  static constexpr int kTopUpBytes = 8;

  // Makes it hold at least 56 bits; `next` must have kTopUpBytes before it. What spills over above `count` is
  // the beginning of the byte that comes next, so taking that byte again changes nothing.
  void TopUp() {
    static_assert(std::endian::native == std::endian::little);
    uint64_t word;
    std::memcpy(&word, next, sizeof word);
    bits |= word << count;
    next += (63 - count) / 8;
    count |= 56;
  }
  uint32_t Peek(unsigned n) const { return bits & ((uint64_t{1} << n) - 1); }
  void Drop(unsigned n) {
    bits >>= n;
    count -= n;
  }

  uint64_t bits = 0;
  unsigned count = 0;
  const uint8_t* next = nullptr;
};

// The stream is made of big-endian 16-bit words that are used from their low end. Swapping each word's bytes
// as they arrive turns it into a plain run of bytes.
class StreamInput {
 public:
  StreamInput(const QARN4PB& block, uint8_t* area);

  void Need(unsigned n) {
    while (buffer.count < n) {
      buffer.bits |= uint64_t{NextByte()} << buffer.count;
      buffer.count += 8;
    }
  }
  uint32_t Take(unsigned n) {
    Need(n);
    const uint32_t value = buffer.Peek(n);
    buffer.Drop(n);
    return value;
  }
  void AlignToWord();
  // Only at a byte boundary.
  void TakeBytes(MutableByteSpan destination);

  const uint8_t* end() const { return end_; }

  BitBuffer buffer;

 private:
  uint8_t NextByte() { return buffer.next != end_ ? *buffer.next++ : NextByteAfterRefill(); }
  uint8_t NextByteAfterRefill();
  void Decompress_FillInputBuffer(size_t wanted);

  const QARN4PB& block_;
  uint8_t* const area_;
  const uint8_t* end_;
  uint32_t bytesLeft_;
  bool exhausted_ = false;
  unsigned zerosGiven_ = 0;
};

// The output area is also the window that matches copy from.
class StreamOutput {
 public:
  static constexpr size_t kWindowSize = 32768;
  static constexpr size_t kFlushMark = kQARN4BufferSize - 262;

  StreamOutput(const QARN4PB& block, uint8_t* area) : area(area), next(area), block_(block) {}

  size_t position() const { return next - area; }
  MutableByteSpan room() const { return {next, area + kQARN4BufferSize}; }
  uint64_t written() const { return written_; }

  // Copies from `distance` bytes back, wherever the area ends or was flushed in between.
  void CopyMatch(size_t distance, size_t length);
  // At the flush mark or past it, writes all but the window, which moves to the front.
  void FlushIfNearlyFull();
  void FlushAll();

  uint8_t* const area;
  uint8_t* next;

 private:
  void WriteCompData(size_t count);

  const QARN4PB& block_;
  uint64_t written_ = 0;
};
