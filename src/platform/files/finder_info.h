// What the Finder keeps about an item, as it is stored.
#pragma once

#include <bit>

#include "platform/core/geometry.h"

// Masks of `fdFlags` and `frFlags`.
constexpr uint16_t kHasBeenInited = 0x0100;
constexpr uint16_t kHasCustomIcon = 0x0400;
constexpr uint16_t kHasBundle = 0x2000;
constexpr uint16_t kIsInvisible = 0x4000;
constexpr uint16_t kIsAlias = 0x8000;

// A file with both is a symbolic link, and its data fork is the link's target.
constexpr OSType kSymLinkFileType = "slnk"_os;
constexpr OSType kSymLinkCreator = "rhap"_os;

struct FInfo {
  BeOSType fdType;
  BeOSType fdCreator;
  BeU16 fdFlags;
  BePoint fdLocation;
  BeI16 fdFldr;
};

// The same 16 bytes of a folder. The flags and the location lie where a file's do.
struct DInfo {
  BeRect frRect;
  BeU16 frFlags;
  BePoint frLocation;
  BeI16 frView;
};

// The second 16 bytes, named as a folder uses them.
struct DXInfo {
  BeU32 frScroll;  // a point
  BeI32 frOpenChain;
  uint8_t frScript = 0;
  uint8_t frXFlags = 0;
  BeI16 frComment;
  BeI32 frPutAway;
};

static_assert(sizeof(FInfo) == 16 && sizeof(DInfo) == 16 && sizeof(DXInfo) == 16);

inline DInfo AsDInfo(const FInfo& info) { return std::bit_cast<DInfo>(info); }
inline FInfo AsFInfo(const DInfo& info) { return std::bit_cast<FInfo>(info); }
