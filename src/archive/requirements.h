// Whether an entry or a package is meant for this machine, language and region.
#pragma once

#include "archive/file_item.h"

enum class GestaltTest : uint8_t {
  kBitsClear = 0x04,
  kBitsSet = 0x08,
  kNotEqual = 0x10,
  kEqual = 0x20,
  kLess = 0x40,
  kGreater = 0x80,
};

// What it means when the machine does not know a selector.
enum class GestaltPolicy : uint8_t { kMustExist = 1, kMustBeAbsent = 2, kSkipIfAbsent = 3 };

// A record of 'GLST' 1000.
struct GestaltType {
  BeOSType selector;
  GestaltTest test = {};
  GestaltPolicy policy = {};
  BeI32 value;
  Str31 label;  // for the archive's author
};
static_assert(sizeof(GestaltType) == 42);

constexpr int kAnyRequirementBit = 63;  // in a mask: one of its records is enough

extern std::vector<GestaltType> gGestaltList;

// The records of the resource, each with a policy.
std::vector<GestaltType> ValidateGestaltHdl(ByteSpan resource);

// An empty mask passes each of them.
bool ValidGestalt(const RequirementMask& mask);
bool ValidLanguageCode(const LanguageMask& languages);
bool ValidRegionCode(const RegionMask& regions);

// All three.
bool ValidFile4Install(const FileItemRec& item);
