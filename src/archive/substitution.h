// The byte substitution that file data, but not the catalog, pass through when they are read from a segment.
#pragma once

#include <array>

#include "platform/core/types.h"

using SubstitutionTable = std::array<uint8_t, 256>;

// The build setting QUENNELBRY_SUBSTITUTION_TABLE gives the 256 entries of another table.
#ifdef QUENNELBRY_SUBSTITUTION_TABLE
inline constexpr SubstitutionTable gDecryptTable = {QUENNELBRY_SUBSTITUTION_TABLE};
#else
inline constexpr SubstitutionTable gDecryptTable = [] {
  SubstitutionTable table = {};
  for (size_t b = 0; b < table.size(); ++b) table[b] = 167 * b + 13;
  return table;
}();
#endif

// Its inverse, for what is stored substituted.
inline constexpr SubstitutionTable kEncryptTable = [] {
  SubstitutionTable table = {};
  for (size_t b = 0; b < table.size(); ++b) table[gDecryptTable[b]] = b;
  return table;
}();

// Replaces every byte by its entry in `gDecryptTable`.
void DecryptData(MutableByteSpan data);
