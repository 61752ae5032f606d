// The bundle that an item belongs to, and its version in the form of the first four bytes of a 'vers'
// resource.
#pragma once

#include "platform/files/bundles.h"

// The bundle whose Contents folder lies at most four levels above the item.
std::optional<CFBundle> FindBundleFromFSSpec(const FSSpec& item);

// Its version number, else its short version string, else 0.
uint32_t GetBundleVersion(const CFBundle& bundle);
// Nothing when the item is not a folder.
std::optional<uint32_t> GetBundleVersion(const FSSpec& folder);
