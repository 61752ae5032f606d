/*
 * Holds the destinations read from the 'RDst' resource and picks one for the current region.
 * Before loading, or without the resource, the list is unset and the pick is null. The pointer
 * given out leads into the list, so loading again invalidates it.
 */
#include "registration/destinations.h"

#include "archive/requirements.h"
#include "common/resource_files.h"
#include "common/resource_records.h"
#include "registration/registration.h"

namespace {

std::optional<std::vector<RegDestRec>> gRegDestResHdl;

}  // namespace

// None when the installer has none, as the list starts out at start-up.
void LoadRegistrationDestinations() {
  const auto resource = MyGet1Resource("RDst"_os, kDestinationsID);
  gRegDestResHdl = resource ? std::optional(ReadCountedRecords<RegDestRec>(*resource)) : std::nullopt;
}

bool HasRegistrationDestinations() { return gRegDestResHdl.has_value(); }

const RegDestRec* GetRegDestByRegion() {
  if (!gRegDestResHdl) return nullptr;
  // Regional records first, defaults second: a default listed ahead of a matching regional record
  // doesn't win.
  for (const bool regional : {true, false}) {
    for (const RegDestRec& destination : *gRegDestResHdl) {
      if (destination.regionMask.Any() == regional && ValidRegionCode(destination.regionMask)) {
        return &destination;
      }
    }
  }
  return nullptr;
}
