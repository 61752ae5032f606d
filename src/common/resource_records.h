// Resources that are a run of records of one size. A count is only the resource's word, so both routines give
// no more records than are really there.
#pragma once

#include "platform/core/byte_stream.h"

template <FixedLayout Record>
std::vector<Record> ReadRecords(ByteSpan data, int count) {
  std::vector<Record> records;
  for (ByteReader reader(data); count > 0 && reader.remaining() >= sizeof(Record); --count) {
    records.push_back(reader.Read<Record>());
  }
  return records;
}

// The resource begins with their 16-bit count.
template <FixedLayout Record>
std::vector<Record> ReadCountedRecords(ByteSpan resource) {
  ByteReader reader(resource);
  const int count = reader.I16();
  return ReadRecords<Record>(reader.Take(reader.remaining()), count);
}
