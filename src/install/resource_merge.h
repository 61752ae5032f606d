// Merging the resources of one file into another's.
#pragma once

#include "platform/files/resource_map.h"

enum class MergeKind : int16_t { kDeskAccessories = 1, kFonts = 2, kRawResources = 3 };

struct MergeOptions {
  bool replaceExisting = false;  // else what the destination has stays
  bool systemMode = false;       // of raw resources, 'vers' is left out and an 'FKEY' is known by its name
};

// Where a merge failed.
enum class MergeStep : uint16_t {
  kNone = 0,
  kAddResource = 10,
  kLoadOutlineFont = 40,
  kLoadBitmapFont = 41,
  kGrowFamily = 70,
  kReadFamily = 80,
  kReadOwnedResource = 91,
};

struct MergeResult {
  OSErr error = noErr;
  MergeStep stepCode = MergeStep::kNone;
};

constexpr OSErr kNoFreeDriverID = -2;

// Logs each resource that it adds or removes. kSkipped for an unknown kind, resNotFound for a missing font,
// mapReadErr for a damaged family or item list. After a failure `destination` holds the families and desk
// accessories that were merged before it, and nothing of the one that failed.
MergeResult CopyResources(const ResourceMap& source, ResourceMap& destination, MergeKind kind,
                          MergeOptions options);
