// Reading and writing big-endian data.
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/core/big_endian.h"

// Never reads outside its data. A read that does not fit gives zeros or nothing and leaves the reader failed
// for good, so a parser may read a whole record and ask `ok()` once.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan data) : data_(data) {}

  bool ok() const { return !failed_; }
  size_t position() const { return position_; }
  size_t remaining() const { return data_.size() - position_; }
  bool AtEnd() const { return remaining() == 0; }

  ByteSpan Take(size_t count) {
    if (failed_ || count > remaining()) {
      Fail();
      return {};
    }
    position_ += count;
    return data_.subspan(position_ - count, count);
  }
  void Skip(size_t count) { Take(count); }
  void Seek(size_t position) {
    if (failed_ || position > data_.size()) return Fail();
    position_ = position;
  }
  void AlignToWord() { position_ = std::min(position_ + position_ % 2, data_.size()); }

  template <FixedLayout T>
  T Read() {
    T record{};
    if (const ByteSpan bytes = Take(sizeof(T)); !bytes.empty()) std::memcpy(&record, bytes.data(), sizeof(T));
    return record;
  }
  uint8_t U8() { return Read<uint8_t>(); }
  int16_t I16() { return Read<BeI16>(); }
  uint16_t U16() { return Read<BeU16>(); }
  uint32_t U32() { return Read<BeU32>(); }
  // A length byte and that many bytes. The view points into the reader's data.
  std::string_view String() { return AsText(Take(U8())); }

 private:
  void Fail() {
    failed_ = true;
    position_ = data_.size();
  }

  ByteSpan data_;
  size_t position_ = 0;
  bool failed_ = false;
};

// As much of a record as `data` holds; the rest keeps its default.
template <FixedLayout T>
T RecordFrom(ByteSpan data) {
  T record{};
  std::copy_n(data.begin(), std::min(data.size(), sizeof(T)), MutableBytesOf(record).begin());
  return record;
}

class ByteWriter {
 public:
  size_t size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }

  ByteWriter& Append(ByteSpan data);
  ByteWriter& Zeros(size_t count);
  ByteWriter& AlignToWord() { return Zeros(size() % 2); }

  template <FixedLayout T>
  ByteWriter& Write(const T& record) {
    return Append(BytesOf(record));
  }
  ByteWriter& U8(uint8_t value) { return Write(value); }
  ByteWriter& U16(uint16_t value) { return Write(BeU16(value)); }
  ByteWriter& U32(uint32_t value) { return Write(BeU32(value)); }
  // A length byte and the first 255 bytes of the text.
  ByteWriter& String(std::string_view text);

 private:
  Bytes bytes_;
};
