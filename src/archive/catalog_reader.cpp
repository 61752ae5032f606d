#include "archive/catalog_reader.h"

#include "archive/crc.h"

void CatalogReader::Fail(OSErr error) {
  if (error_ == noErr) error_ = error;
}

Result<ByteSpan> CatalogReader::Peek(size_t count) {
  if (error_ != noErr) return Failure(error_);
  if (count > unread_.size()) {
    const ReadResult read = source_(position_, buffer_);
    unread_ = ByteSpan(buffer_).first(read.count);
    if (read.error != noErr && read.error != eofErr) return Failure(read.error);
    if (count > unread_.size()) return Failure(eofErr);
  }
  return unread_.first(count);
}

ByteSpan CatalogReader::Take(size_t count) {
  const Result<ByteSpan> bytes = Peek(count);
  if (!bytes) {
    Fail(bytes.error());
    return {};
  }
  unread_ = unread_.subspan(count);
  position_ += count;
  if (checksumming_) gCRC = UpdateCRC(*bytes);
  return *bytes;
}

Handle CatalogReader::ReadHandleData(uint32_t length) {
  // The length is the archive's word, so the text grows only as its bytes arrive.
  ByteWriter text;
  while (text.size() < length && error_ == noErr) {
    text.Append(Take(std::min(length - text.size(), kBufferSize)));
  }
  return length == 0 || error_ != noErr ? Handle() : NewHandle(text.bytes());
}
