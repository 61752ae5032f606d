/*
 * Appends bytes, zeros and length-prefixed text to one growing buffer; each call returns the
 * writer, so calls chain.
 */
#include "platform/core/byte_stream.h"

#include "platform/core/pascal_string.h"

ByteWriter& ByteWriter::Append(ByteSpan data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
  bytes_.resize(bytes_.size() + count);
  return *this;
}

ByteWriter& ByteWriter::String(std::string_view text) {
  // Cut first, so that the length fits its byte: 300 characters become 255.
  text = text.substr(0, Str255::capacity());
  return U8(text.size()).Append(AsBytes(text));
}
