// Reads the catalog's body from front to back through one buffer.
#pragma once

#include <functional>

#include "platform/core/byte_stream.h"
#include "platform/core/handles.h"
#include "platform/files/forks.h"

// The first failure stays, and every read after it gives zeros or nothing. So a parser may read a whole
// record and look at `error()` once.
class CatalogReader {
 public:
  using Source = std::function<ReadResult(uint64_t position, MutableByteSpan buffer)>;
  static constexpr size_t kBufferSize = 98304;

  CatalogReader(Source source, uint64_t position) : source_(std::move(source)), position_(position) {}

  OSErr error() const { return error_; }
  // Does not replace an earlier failure.
  void Fail(OSErr error);

  // While it is on, all that is taken passes through `UpdateCRC` into `gCRC`.
  void SetChecksumming(bool on) { checksumming_ = on; }

  // At most `kBufferSize` bytes, good until the next read. `Peek` leaves them unread, and does not fail the
  // reader.
  ByteSpan Take(size_t count);
  Result<ByteSpan> Peek(size_t count);

  template <FixedLayout T>
  T Read() {
    return RecordFrom<T>(Take(sizeof(T)));
  }
  // A length byte and that many bytes.
  std::string_view ReadString() { return AsText(Take(Read<uint8_t>())); }
  // Of any length; nil for 0.
  Handle ReadHandleData(uint32_t length);

 private:
  Source source_;
  uint64_t position_;  // of the next unread byte
  Bytes buffer_ = Bytes(kBufferSize);
  ByteSpan unread_;
  OSErr error_ = noErr;
  bool checksumming_ = false;
};
