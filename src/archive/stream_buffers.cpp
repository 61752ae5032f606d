#include "archive/stream_buffers.h"

#include <algorithm>

#include "common/results.h"

namespace {

// Zeros follow the stream, because the decoder looks ahead and a last odd byte is not used. A decoder that
// wants more of them than this has run off a stream that was cut short, and might never stop.
constexpr unsigned kMostZeroBytes = 8;

void SwapWordBytes(uint8_t* words, size_t size) {
  constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FF;
  size_t at = 0;
  for (uint64_t four; at + sizeof four <= size; at += sizeof four) {
    std::memcpy(&four, words + at, sizeof four);
    four = (four & kLowBytes) << 8 | (four >> 8 & kLowBytes);
    std::memcpy(words + at, &four, sizeof four);
  }
  for (; at < size; at += 2) std::swap(words[at], words[at + 1]);
}

}  // namespace

StreamInput::StreamInput(const QARN4PB& block, uint8_t* area)
    : block_(block), area_(area), end_(area), bytesLeft_(block.compressedSize) {
  Decompress_FillInputBuffer(kQARN4BufferSize);
}

void StreamInput::Decompress_FillInputBuffer(size_t wanted) {
  const Result<size_t> delivered = block_.readProc({area_, std::min<size_t>(wanted, bytesLeft_)});
  if (!delivered) throw StreamError{delivered.error()};
  bytesLeft_ -= *delivered;

  const size_t size = *delivered - *delivered % 2;
  SwapWordBytes(area_, size);
  buffer.next = area_;
  end_ = area_ + size;
  // Not ended by a short read: zeros in place of the rest of the stream would corrupt or falsely fail it.
  exhausted_ = bytesLeft_ == 0 || size == 0;
}

uint8_t StreamInput::NextByteAfterRefill() {
  if (!exhausted_) Decompress_FillInputBuffer(end_ - area_);
  if (buffer.next != end_) return *buffer.next++;
  if (++zerosGiven_ > kMostZeroBytes) throw StreamError{eofErr};
  return 0;
}

void StreamInput::AlignToWord() {
  // Every filling of the area holds whole words, so the place within the area tells the place within a word.
  const size_t bitsUsed = 8 * (buffer.next - area_ + zerosGiven_) - buffer.count;
  Take(-bitsUsed % 16);
}

void StreamInput::TakeBytes(MutableByteSpan destination) {
  while (!destination.empty()) {
    size_t count = buffer.count == 0 ? std::min<size_t>(destination.size(), end_ - buffer.next) : 0;
    if (count > 0) {
      std::memcpy(destination.data(), buffer.next, count);
      buffer = {.next = buffer.next + count};
    } else {
      destination[count++] = Take(8);
    }
    destination = destination.subspan(count);
  }
}

void StreamOutput::CopyMatch(size_t distance, size_t length) {
  if (distance > written_ + position()) throw StreamError{kBadSymbolErr};
  for (; length > 0; --length) {
    // A stored block that filled the area started it again from the front, so the source may be at its far
    // end.
    *next = area[(position() - distance) % kQARN4BufferSize];
    ++next;
    if (room().empty()) FlushIfNearlyFull();
  }
}

void StreamOutput::FlushIfNearlyFull() {
  if (position() < kFlushMark) return;
  WriteCompData(position() - kWindowSize);
  std::memmove(area, next - kWindowSize, kWindowSize);
  next = area + kWindowSize;
}

void StreamOutput::FlushAll() {
  WriteCompData(position());
  next = area;
}

void StreamOutput::WriteCompData(size_t count) {
  if (block_.progressProc && block_.progressProc(written_)) throw StreamError{kUserStopped};
  if (count == 0) return;
  written_ += count;
  if (OSErr err = block_.writeProc({area, count})) throw StreamError{err};
}
